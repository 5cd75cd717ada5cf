#include "server.h"

#include "http_guard.h"
#include "session.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/write.hpp>

#include <algorithm>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace scpi {
namespace {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;
using boost::system::error_code;

class Connection;

// The listener's port is its own. Elsewhere SO_REUSEADDR only lets a restart
// bind past connections still closing; on Windows it would let a second
// program (or a second copy of this one) bind the same port and take its
// clients, and SO_EXCLUSIVEADDRUSE is what keeps the port.
#if defined(_WIN32)
using PortOfItsOwn = asio::detail::socket_option::boolean<SOL_SOCKET, SO_EXCLUSIVEADDRUSE>;
#else
using PortOfItsOwn = tcp::acceptor::reuse_address;
#endif
PortOfItsOwn portOfItsOwn() { return PortOfItsOwn(true); }

} // namespace

struct Server::State {
    State(Engine &e, ServerOptions o)
        : engine(e), options(std::move(o)), acceptor(asio::make_strand(io)) {}

    void notice(const std::string &text) const {
        if (options.notice) options.notice(text);
    }
    void accept();
    void forget(const std::shared_ptr<Connection> &c) {
        std::lock_guard<std::mutex> lock(mutex);
        connections.erase(c);
    }

    Engine &engine;
    const ServerOptions options;
    asio::io_context io;
    tcp::acceptor acceptor; // on a strand of its own
    std::vector<std::thread> threads;
    uint16_t port = 0;
    std::mutex mutex; // guards connections
    std::set<std::shared_ptr<Connection>> connections;
};

namespace {

// Every handler of a connection runs on its strand, one at a time, and its
// commands run there too: a command that blocks holds up its own connection
// and one thread, no other connection.
class Connection : public std::enable_shared_from_this<Connection> {
  public:
    // `socket` was accepted onto a strand of its own.
    Connection(Server::State &state, tcp::socket socket)
        : state_(state), socket_(std::move(socket)), timer_(socket_.get_executor()),
          session_(state.engine) {}

    asio::any_io_executor strand() { return socket_.get_executor(); }

    void start() {
        error_code ignored;
        socket_.set_option(tcp::no_delay(true), ignored);
        armTimer();
        read();
    }

    void close() {
        if (closed_) return;
        closed_ = true;
        error_code ignored;
        socket_.shutdown(tcp::socket::shutdown_both, ignored);
        socket_.close(ignored);
        timer_.cancel();
        state_.forget(shared_from_this());
    }

  private:
    void read() {
        socket_.async_read_some(
            asio::buffer(chunk_),
            [self = shared_from_this()](error_code ec, size_t n) { self->onRead(ec, n); });
    }

    void onRead(error_code ec, size_t n) {
        if (closed_) return;
        if (ec) {
            if (ec != asio::error::eof) return close();
            endOfInput_ = true;
        }
        input_.append(chunk_, n);
        armTimer();
        if (screen()) runNext();
    }

    // Every complete line not yet seen, before any of them runs; false when
    // the connection was closed for one of them.
    bool screen() {
        const size_t longest = state_.options.maxLineLength;
        for (size_t end; (end = input_.find('\n', screened_)) != std::string::npos;
             screened_ = end + 1) {
            const std::string_view line(input_.data() + screened_, end - screened_);
            if (line.size() > longest) return overrun();
            if (looksLikeHttp(line)) {
                state_.notice("closed a connection that sent HTTP");
                close();
                return false;
            }
        }
        return input_.size() - screened_ <= longest || overrun();
    }

    bool overrun() {
        state_.engine.status().push(
            -363, "a line longer than " + std::to_string(state_.options.maxLineLength) + " bytes");
        state_.notice("closed a connection that sent a line too long");
        close();
        return false;
    }

    // Runs the next complete line, or reads on.
    void runNext() {
        const size_t end = input_.find('\n');
        if (end == std::string::npos) {
            if (!endOfInput_) return read();
            session_.endOfInput(input_);
            return close();
        }
        session_.receive(std::string_view(input_).substr(0, end));
        input_.erase(0, end + 1);
        screened_ -= end + 1;
        armTimer(); // the idle time counts from the end of the command
        std::string out = session_.takeOutput();
        if (out.empty()) return runNext();
        auto buffer = std::make_shared<std::string>(std::move(out));
        asio::async_write(socket_, asio::buffer(*buffer),
                          [self = shared_from_this(), buffer](error_code ec, size_t) {
                              if (ec) return self->close();
                              if (!self->closed_) self->runNext();
                          });
    }

    void armTimer() {
        timer_.expires_after(state_.options.idleTimeout);
        timer_.async_wait([self = shared_from_this()](error_code ec) {
            if (ec || self->closed_) return;
            // Re-armed after this wait completed, while a command ran.
            if (self->timer_.expiry() > asio::steady_timer::clock_type::now()) return;
            self->state_.notice("closed an idle connection");
            self->close();
        });
    }

    Server::State &state_;
    tcp::socket socket_;
    asio::steady_timer timer_;
    Session session_;
    std::string input_;
    size_t screened_ = 0; // input_ up to here is made of admitted lines
    bool endOfInput_ = false;
    bool closed_ = false;
    char chunk_[16384];
};

} // namespace

void Server::State::accept() {
    acceptor.async_accept(asio::make_strand(io), [this](error_code ec, tcp::socket socket) {
        if (!acceptor.is_open()) return;
        if (!ec) {
            std::unique_lock<std::mutex> lock(mutex);
            if (connections.size() >= options.maxClients) {
                lock.unlock();
                notice("refused a client: " + std::to_string(options.maxClients) +
                       " connected already");
                error_code ignored;
                socket.close(ignored);
            } else {
                auto connection = std::make_shared<Connection>(*this, std::move(socket));
                connections.insert(connection);
                lock.unlock();
                asio::post(connection->strand(), [connection] { connection->start(); });
            }
        }
        accept();
    });
}

Server::Server(Engine &engine, ServerOptions options)
    : state_(std::make_unique<State>(engine, std::move(options))) {}

Server::~Server() { stop(); }

bool Server::start(std::string &error) {
    State &s = *state_;
    error_code ec;
    const asio::ip::address address = asio::ip::make_address(s.options.address, ec);
    if (ec) {
        error = "not an address: " + s.options.address;
        return false;
    }
    const tcp::endpoint endpoint(address, s.options.port);
    s.acceptor.open(endpoint.protocol(), ec);
    if (!ec) s.acceptor.set_option(portOfItsOwn(), ec);
    if (!ec) s.acceptor.bind(endpoint, ec);
    if (!ec) s.acceptor.listen(asio::socket_base::max_listen_connections, ec);
    if (!ec) s.port = s.acceptor.local_endpoint(ec).port();
    if (ec) {
        error = "cannot listen on " + s.options.address + ":" + std::to_string(s.options.port) +
                ": " + ec.message();
        return false;
    }
    s.accept();
    // A thread per client, so that each may block in a command, and one more
    // for the listener and the timers.
    for (size_t i = 0; i <= s.options.maxClients; ++i)
        s.threads.emplace_back([&s] { s.io.run(); });
    return true;
}

uint16_t Server::port() const { return state_->port; }

void Server::stop() {
    State &s = *state_;
    if (s.threads.empty()) return;
    asio::post(s.acceptor.get_executor(), [&s] {
        error_code ignored;
        s.acceptor.close(ignored);
    });
    std::vector<std::shared_ptr<Connection>> open;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        open.assign(s.connections.begin(), s.connections.end());
    }
    for (const auto &c : open)
        asio::post(c->strand(), [c] { c->close(); });
    for (std::thread &t : s.threads)
        t.join();
    s.threads.clear();
}

} // namespace scpi
