// The raw-socket SCPI server (Boost.Asio): program messages end with a
// newline, answers too. A thread per allowed client (and one more) serves
// the connections; each connection's reads, commands and writes run in order
// on a strand of its own, so a client waiting for :DIGitize or :AUToscale
// holds up no other.
//
// Limits: lines of at most `maxLineLength` bytes (a longer one queues -363
// and closes the connection), at most `maxClients` connections (more are
// closed at once), and a connection that sends nothing for `idleTimeout` is
// closed. Connections that speak HTTP are closed (http_guard.h).
#pragma once

#include "engine.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace scpi {

struct ServerOptions {
    std::string address = "127.0.0.1";
    uint16_t port = 5025; // 0: the system chooses
    size_t maxLineLength = 64 * 1024;
    size_t maxClients = 8;
    std::chrono::milliseconds idleTimeout{std::chrono::minutes(10)};
    // Told, on any of the server's threads, of each connection refused or
    // closed by a limit.
    std::function<void(const std::string &)> notice;
};

class Server {
  public:
    Server(Engine &engine, ServerOptions options);
    ~Server();
    Server(const Server &) = delete;
    Server &operator=(const Server &) = delete;

    // Listens and starts the threads; false with the reason.
    bool start(std::string &error);
    // The port it listens on (the system's choice for port 0).
    uint16_t port() const;
    // Closes the listener and every connection and waits for the commands
    // under way (a :DIGitize for at most its timeout).
    void stop();

    struct State;

  private:
    std::unique_ptr<State> state_;
};

} // namespace scpi
