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
        for (int k = 0; k < 2; ++k)
            n += (c->records[k].size() + c->raw[k].size()) * sizeof(uint16_t);
    return n;
}

} // namespace viewer
