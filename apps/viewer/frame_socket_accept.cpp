// The handshake, the heaviest of the WebSocket's templates, in a file of its
// own.
#include "frame_socket_impl.h"

namespace viewer {

void FrameSocket::accept(const Request &upgrade, Done done) {
    impl_->ws.async_accept(
        upgrade, [impl = impl_, done = std::move(done)](beast::error_code ec) { done(!ec); });
}

} // namespace viewer
