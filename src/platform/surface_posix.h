// The drawing surfaces behind a native SdkDeviceContext: the object state a
// GDI device context keeps (pens, the selected pen, the current position, the
// background), and either a record of every operation or a raster to draw on.
#pragma once

#include "SDKVESKDLL_surface.h"
#include "platform/raster_canvas.h"

#include <cstdint>
#include <optional>
#include <vector>

struct SdkSurface {
  public:
    SdkSurface();                              // a recorder
    SdkSurface(int32_t width, int32_t height); // a raster

    uintptr_t createPen(int style, int width, uint32_t color) noexcept;
    uintptr_t selectObject(uintptr_t object) noexcept;
    void moveTo(int32_t x, int32_t y) noexcept;
    void lineTo(int32_t x, int32_t y) noexcept;
    bool deleteObject(uintptr_t object) noexcept;

    bool setBackground(int32_t mode, uint32_t color) noexcept;
    size_t liveObjects() const { return pens_.size(); }
    uintptr_t selectedObject() const { return selected_.handle; }

    const std::vector<SdkSurfaceOp> &ops() const { return ops_; }
    size_t opsLost() const { return opsLost_; }
    void clearOps() noexcept { ops_.clear(); }

    sdk::platform::RasterCanvas *canvas() { return canvas_ ? &*canvas_ : nullptr; }
    const sdk::platform::RasterCanvas *canvas() const { return canvas_ ? &*canvas_ : nullptr; }

  private:
    struct Pen {
        uintptr_t handle;
        int style;
        int width;
        uint32_t color;
    };

    const Pen *findPen(uintptr_t handle) const;
    void record(const SdkSurfaceOp &op) noexcept;
    void movePositionTo(int32_t kind, int32_t x, int32_t y) noexcept;
    void updateLineStyle();

    bool recording_;
    std::vector<Pen> pens_;
    uintptr_t nextHandle_ = SDK_SURFACE_STOCK_PEN + 1;
    Pen selected_{SDK_SURFACE_STOCK_PEN, 0, 1, 0};
    int32_t x_ = 0, y_ = 0;
    sdk::platform::BackgroundMode backgroundMode_ = sdk::platform::BackgroundMode::Opaque;
    uint32_t backgroundColor_ = 0xFFFFFF;
    std::vector<SdkSurfaceOp> ops_;
    size_t opsLost_ = 0;
    std::optional<sdk::platform::RasterCanvas> canvas_;
    sdk::platform::LineStyle lineStyle_;
};
