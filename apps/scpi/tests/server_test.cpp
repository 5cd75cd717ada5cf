// The server over real sockets on loopback: answers, the limits, and HTTP
// refused before anything it carried runs.
#include "fake_instrument.h"
#include "server.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read_until.hpp>
#include <boost/asio/write.hpp>

#include <gtest/gtest.h>

#include <thread>

namespace scpi::testing {
namespace {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

struct Client {
    explicit Client(uint16_t port) : socket(io) {
        socket.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port));
    }
    void send(const std::string &text) { asio::write(socket, asio::buffer(text)); }
    // One line, or "" when the server closed the connection.
    std::string line() {
        boost::system::error_code ec;
        const size_t n = asio::read_until(socket, asio::dynamic_buffer(input), '\n', ec);
        if (ec) return "";
        std::string out = input.substr(0, n);
        input.erase(0, n);
        return out;
    }
    std::string ask(const std::string &query) {
        send(query + "\n");
        return line();
    }
    bool closedByServer() {
        boost::system::error_code ec;
        char byte;
        socket.read_some(asio::buffer(&byte, 1), ec);
        return ec == asio::error::eof || ec == asio::error::connection_reset;
    }

    asio::io_context io;
    tcp::socket socket;
    std::string input;
};

struct Served {
    explicit Served(ServerOptions options = {}, EngineOptions engineOptions = {})
        : engine(fake, engineOptions), server(engine, withPort0(options)) {
        std::string error;
        if (!server.start(error)) throw std::runtime_error(error);
    }
    static ServerOptions withPort0(ServerOptions o) {
        o.port = 0;
        return o;
    }
    uint16_t port() const { return server.port(); }

    FakeInstrument fake;
    Engine engine;
    Server server;
};

TEST(Server, AnswersEachLineInOrder) {
    Served s;
    Client c(s.port());
    EXPECT_EQ(c.ask("*IDN?"), "SDKVESKDLL,Fake two-channel scope,0,1.0.0\n");
    c.send(":TIM:SCAL 2ms\r\n*OPC?;:TIM:SCAL?\n:SYST:ERR?\n");
    EXPECT_EQ(c.line(), "1;2E-03\n");
    EXPECT_EQ(c.line(), "0,\"No error\"\n");
}

TEST(Server, ItsPortIsItsOwn) {
    Served s;
    FakeInstrument fake;
    Engine engine(fake);
    ServerOptions o;
    o.port = s.port();
    Server second(engine, o);
    std::string error;
    EXPECT_FALSE(second.start(error)) << "a second server took port " << s.port();
    EXPECT_EQ(Client(s.port()).ask("*IDN?"), "SDKVESKDLL,Fake two-channel scope,0,1.0.0\n");
}

TEST(Server, ClosesHttpBeforeItsBodyRuns) {
    const char *requests[] = {
        "POST / HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: text/plain\r\n\r\n:STOP\n",
        "POST /\r\nHost: 127.0.0.1\r\n\r\n:STOP\n", // no version: the header gives it away
        "Host: 127.0.0.1\n:STOP\n",
    };
    Served s;
    for (const char *request : requests) {
        Client c(s.port());
        c.send(request);
        EXPECT_TRUE(c.closedByServer()) << request;
        EXPECT_EQ(s.fake.runState(), RunState::Running) << request;
    }
    Client c(s.port());
    EXPECT_EQ(c.ask(":STOP;:RST?"), "STOP\n"); // the same line from a SCPI client runs
}

TEST(Server, ClosesAConnectionWhoseLineIsTooLong) {
    ServerOptions o;
    o.maxLineLength = 1000;
    Served s(o);
    Client c(s.port());
    c.send(std::string(1001, ' '));
    EXPECT_TRUE(c.closedByServer());
    Client next(s.port());
    EXPECT_EQ(next.ask(":SYST:ERR?"),
              "-363,\"Input buffer overrun;a line longer than 1000 bytes\"\n");
    next.send(std::string(999, ' ') + ":STOP\n"); // 1004 bytes with the newline: too long too
    EXPECT_TRUE(next.closedByServer());
    EXPECT_EQ(s.fake.runState(), RunState::Running);
}

TEST(Server, RefusesClientsBeyondItsLimit) {
    ServerOptions o;
    o.maxClients = 2;
    Served s(o);
    Client a(s.port()), b(s.port());
    EXPECT_EQ(a.ask("*OPC?"), "1\n");
    EXPECT_EQ(b.ask("*OPC?"), "1\n");
    Client refused(s.port());
    EXPECT_TRUE(refused.closedByServer());
    EXPECT_EQ(a.ask("*OPC?"), "1\n");
}

TEST(Server, ClosesIdleConnections) {
    ServerOptions o;
    o.idleTimeout = std::chrono::milliseconds(100);
    Served s(o);
    Client c(s.port());
    EXPECT_EQ(c.ask("*OPC?"), "1\n");
    EXPECT_TRUE(c.closedByServer());
}

TEST(Server, AQueryLeftUnterminatedDoesNotRun) {
    Served s;
    {
        Client c(s.port());
        c.send(":STOP;*IDN?");
        c.socket.shutdown(tcp::socket::shutdown_send);
        EXPECT_TRUE(c.closedByServer());
    }
    Client c(s.port());
    EXPECT_EQ(c.ask(":SYST:ERR?"), "-420,\"Query UNTERMINATED\"\n");
    EXPECT_EQ(s.fake.runState(), RunState::Running);
}

TEST(Server, ALongCommandHoldsUpOnlyItsOwnClient) {
    Served s({}, EngineOptions{std::chrono::milliseconds(1000)});
    s.fake.failCaptures(CaptureResult::Timeout); // :DIG waits its timeout
    Client slow(s.port()), other(s.port());
    slow.send(":DIG\n");
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(other.ask("*OPC?"), "1\n");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
}

} // namespace
} // namespace scpi::testing
