#include "platform/surface_posix.h"

#include <algorithm>

using sdk::platform::BackgroundMode;

namespace {
// Room for the pens of a few nested drawing calls, so that drawing does not
// allocate.
constexpr size_t kReservedPens = 8;
} // namespace

SdkSurface::SdkSurface() : recording_(true) {
    pens_.reserve(kReservedPens);
    updateLineStyle();
}

SdkSurface::SdkSurface(int32_t width, int32_t height)
    : recording_(false), canvas_(std::in_place, width, height) {
    pens_.reserve(kReservedPens);
    updateLineStyle();
}

const SdkSurface::Pen *SdkSurface::findPen(uintptr_t handle) const {
    if (handle == SDK_SURFACE_STOCK_PEN) {
        static constexpr Pen stock{SDK_SURFACE_STOCK_PEN, 0, 1, 0};
        return &stock;
    }
    auto it = std::find_if(pens_.begin(), pens_.end(),
                           [handle](const Pen &p) { return p.handle == handle; });
    return it == pens_.end() ? nullptr : &*it;
}

void SdkSurface::record(const SdkSurfaceOp &op) noexcept {
    if (!recording_) return;
    try {
        ops_.push_back(op);
    } catch (...) {
        ++opsLost_;
    }
}

void SdkSurface::updateLineStyle() {
    lineStyle_ = sdk::platform::lineStyleFor(selected_.style, selected_.color, backgroundMode_,
                                             backgroundColor_);
}

uintptr_t SdkSurface::createPen(int style, int width, uint32_t color) noexcept {
    uintptr_t handle = 0;
    try {
        pens_.push_back({nextHandle_, style, width, color});
        handle = nextHandle_++;
    } catch (...) {
    }
    SdkSurfaceOp op{};
    op.kind = SDK_SURFACE_CREATE_PEN;
    op.penStyle = style;
    op.penWidth = width;
    op.penColor = color;
    op.result = handle;
    record(op);
    return handle;
}

uintptr_t SdkSurface::selectObject(uintptr_t object) noexcept {
    uintptr_t displaced = 0;
    if (const Pen *pen = findPen(object)) {
        displaced = selected_.handle;
        selected_ = *pen;
        updateLineStyle();
    }
    SdkSurfaceOp op{};
    op.kind = SDK_SURFACE_SELECT_OBJECT;
    op.object = object;
    op.result = displaced;
    record(op);
    return displaced;
}

// MoveToEx and LineTo both end at their point, which becomes the current
// position.
void SdkSurface::movePositionTo(int32_t kind, int32_t x, int32_t y) noexcept {
    x_ = x;
    y_ = y;
    SdkSurfaceOp op{};
    op.kind = kind;
    op.x = x;
    op.y = y;
    op.result = 1;
    record(op);
}

void SdkSurface::moveTo(int32_t x, int32_t y) noexcept {
    movePositionTo(SDK_SURFACE_MOVE_TO, x, y);
}

void SdkSurface::lineTo(int32_t x, int32_t y) noexcept {
    if (canvas_) canvas_->drawLine(lineStyle_, x_, y_, x, y);
    movePositionTo(SDK_SURFACE_LINE_TO, x, y);
}

// The stock pen is never deleted (and deleting it succeeds, as in GDI); the
// selected pen stays alive, see the header.
bool SdkSurface::deleteObject(uintptr_t object) noexcept {
    bool deleted = object == SDK_SURFACE_STOCK_PEN;
    if (!deleted && object != selected_.handle) {
        auto it = std::find_if(pens_.begin(), pens_.end(),
                               [object](const Pen &p) { return p.handle == object; });
        if (it != pens_.end()) {
            pens_.erase(it);
            deleted = true;
        }
    }
    SdkSurfaceOp op{};
    op.kind = SDK_SURFACE_DELETE_OBJECT;
    op.object = object;
    op.result = deleted ? 1 : 0;
    record(op);
    return deleted;
}

bool SdkSurface::setBackground(int32_t mode, uint32_t color) noexcept {
    if (mode != SDK_SURFACE_TRANSPARENT && mode != SDK_SURFACE_OPAQUE) return false;
    backgroundMode_ = static_cast<BackgroundMode>(mode);
    backgroundColor_ = color;
    updateLineStyle();
    return true;
}
