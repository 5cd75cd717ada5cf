// Serves the SCPI engine on the fake instrument for the clients' tests:
// prints "port N" once it listens, then serves until its standard input
// closes. Notices of refused and closed connections go to standard error.
//
//   scpi_test_host [--address A] [--port N] [--max-clients N] [--idle-ms N]
#include "fake_instrument.h"
#include "server.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

int main(int argc, char **argv) {
    scpi::ServerOptions options;
    options.port = 0;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i], value = argv[i + 1];
        if (name == "--address") {
            options.address = value;
        } else if (name == "--port") {
            options.port = static_cast<uint16_t>(std::stoul(value));
        } else if (name == "--max-clients") {
            options.maxClients = std::stoul(value);
        } else if (name == "--idle-ms") {
            options.idleTimeout = std::chrono::milliseconds(std::stoul(value));
        } else {
            std::fprintf(stderr, "unknown option %s\n", name.c_str());
            return 2;
        }
    }
    options.notice = [](const std::string &text) { std::fprintf(stderr, "%s\n", text.c_str()); };
    scpi::testing::FakeInstrument fake;
    scpi::Engine engine(fake);
    scpi::Server server(engine, options);
    std::string error;
    if (!server.start(error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    std::printf("port %u\n", static_cast<unsigned>(server.port()));
    std::fflush(stdout);
    for (std::string line; std::getline(std::cin, line);) {
    }
    server.stop();
    return 0;
}
