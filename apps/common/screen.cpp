#include "screen.h"

#include "failure.h"

#include <algorithm>
#include <string>

namespace scopeapp {

namespace sdk = sdkveskdll;

namespace {

sdk::Surface makeSurface(ScreenSize size) {
    try {
        return sdk::Surface(size.width, size.height);
    } catch (const sdk::Error &) {
        throw runFailure("no drawing surface of " + std::to_string(size.width) + "x" +
                         std::to_string(size.height));
    }
}

} // namespace

Screen::Screen(ScreenSize size)
    : size_(size), panel_(sdk::panelWithMargin(static_cast<uint16_t>(size.width),
                                               static_cast<uint16_t>(size.height), kScreenMargin)),
      surface_(makeSurface(size)) {}

void Screen::show(const sdk::Records &records, sdk::Interpolation interpolation, bool softTrigger,
                  const sdk::RawRecords &raw, const sdk::DrawOptions &options) {
    process(records, interpolation, softTrigger, raw);
    surface_.clear();
    frame_.draw(surface_.context(), panel_, options);
}

void Screen::process(const sdk::Records &records, sdk::Interpolation interpolation,
                     bool softTrigger, const sdk::RawRecords &raw) {
    frame_.process(records, interpolation, softTrigger, raw);
}

void Screen::drawTraces(sdk::Span<const Trace> traces, sdk::DrawMode mode) {
    surface_.clear();
    const SdkDeviceContext dc = surface_.context();
    sdk::drawGrid(dc, panel_);
    for (const Trace &t : traces)
        sdk::drawTrace(dc, panel_, t.display, t.color, mode);
}

void Screen::drawXY(sdk::Span<const uint16_t> x, sdk::Span<const uint16_t> y, sdk::DrawMode mode) {
    surface_.clear();
    const SdkDeviceContext dc = surface_.context();
    sdk::drawGrid(dc, panel_);
    sdk::drawXY(dc, panel_, x, y, mode);
}

void Screen::showRoll(sdk::Span<const uint16_t> channel1, sdk::Span<const uint16_t> channel2,
                      const sdk::DrawOptions &options) {
    if (options.xy) return drawXY(channel1, channel2, options.mode);
    const sdk::Span<const uint16_t> records[2] = {channel1, channel2};
    Trace traces[2];
    std::size_t shown = 0;
    for (int c = 0; c < 2; ++c)
        if (options.show[c])
            traces[shown++] = {records[c].subspan(1, SDK_DISPLAY_LENGTH), options.colors[c]};
    drawTraces({traces, shown}, options.mode);
}

const std::vector<uint32_t> &Screen::pixels() {
    pixels_.resize(std::size_t(size_.width) * std::size_t(size_.height));
    surface_.readPixels(pixels_);
    return pixels_;
}

void ChannelRecords::take(const sdk::RawRecords &raw, const sdk::Capture &capture, bool alternate,
                          std::size_t entries) {
    for (int c = 0; c < 2; ++c) {
        if (alternate && capture.result != c) continue;
        std::copy_n(raw[c].begin(), entries, records_[c].begin());
        have_[c] = true;
    }
}

} // namespace scopeapp
