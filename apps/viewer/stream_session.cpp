#include "stream_session.h"

namespace viewer {

namespace net = boost::asio;
using tcp = net::ip::tcp;

namespace {

constexpr size_t kMaxIncomingMessage = 4096; // the page sends nothing on a stream
// Frames the kernel holds for a client that does not read: a few.
constexpr int kStreamSendBuffer = 256 * 1024;

tcp::socket limitSendBuffer(tcp::socket &&socket) {
    boost::system::error_code ignored;
    socket.set_option(net::socket_base::send_buffer_size(kStreamSendBuffer), ignored);
    return std::move(socket);
}

} // namespace

StreamSession::StreamSession(tcp::socket &&socket, std::shared_ptr<Server::State> state)
    : Counted(std::move(state)), socket_(limitSendBuffer(std::move(socket))),
      waitingSince_(SteadyClock::now()) {}

void StreamSession::start(const Request &request) {
    socket_.accept(request, [self = shared_from_this()](bool ok) {
        if (!ok) return self->end();
        self->open_ = true;
        self->waitingSince_ = SteadyClock::now();
        self->socket_.discardIncoming(kMaxIncomingMessage, [self] { self->end(); });
        self->offer(self->state_->hub.latest());
    });
}

void StreamSession::offer(std::shared_ptr<const Frame> frame) {
    if (!frame || !open_) return;
    latest_ = std::move(frame);
    if (!writing_) writeNext();
}

SteadyClock::duration StreamSession::stalledFor(SteadyClock::time_point now) const {
    if (ended_ || (open_ && !writing_)) return SteadyClock::duration::zero();
    return now - waitingSince_;
}

void StreamSession::close() {
    if (!open_) return;
    open_ = false;
    socket_.close();
}

void StreamSession::drop() {
    end();
    socket_.abort();
}

void StreamSession::end() {
    open_ = false;
    ended_ = true;
}

void StreamSession::writeNext() {
    if (!open_ || !latest_ || latest_ == sent_) return;
    sent_ = latest_;
    writing_ = true;
    waitingSince_ = SteadyClock::now();
    socket_.write(std::shared_ptr<const std::string>(sent_, &sent_->message),
                  [self = shared_from_this()](bool ok) {
                      self->writing_ = false;
                      if (!ok) return self->end();
                      self->writeNext();
                  });
}

} // namespace viewer
