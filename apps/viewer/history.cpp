#include "history.h"

namespace viewer {

void History::add(std::shared_ptr<const Capture> capture) {
    if (!capture || capture->roll) return;
    kept_.push_front(std::move(capture));
    while (kept_.size() > length_)
        kept_.pop_back();
}

std::shared_ptr<const Capture> History::at(size_t back) const {
    return back < kept_.size() ? kept_[back] : nullptr;
}

size_t History::bytes() const {
    size_t n = 0;
    for (const auto &c : kept_)
        n += (c->records[0].size() + c->records[1].size()) * sizeof(uint16_t);
    return n;
}

} // namespace viewer
