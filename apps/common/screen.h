// The screen the programs draw: the steps of one frame after a read
// (expansion, the software trigger, decimation, the XY points) and the grid
// and traces drawn on a surface of the screen's size (the SDK's raster
// surface natively, a GDI memory DC on Windows), through the C++ API.
#pragma once

#include "SDKVESKDLL.hpp"

#include <array>
#include <cstddef>
#include <vector>

namespace scopeapp {

// Pixels of the drawn screen.
struct ScreenSize {
    int width = 640;
    int height = 520;
};

// The plot area lies this many pixels inside each edge of the screen.
constexpr uint16_t kScreenMargin = 20;

class Screen {
  public:
    // A black screen; throws Failure (exit status 1) when no surface of that
    // size can be had.
    explicit Screen(ScreenSize size);

    // One frame of the records read with `records`: each channel expanded,
    // aligned on the software trigger when asked (softTriggerPossible() must
    // hold), decimated, the XY points taken; then the grid and the traces
    // (or XY) drawn on a cleared screen.
    void show(const sdkveskdll::Records &records, sdkveskdll::Interpolation interpolation,
              bool softTrigger, const sdkveskdll::RawRecords &raw,
              const sdkveskdll::DrawOptions &options = {});
    // The frame's steps of show() alone: nothing is drawn.
    void process(const sdkveskdll::Records &records, sdkveskdll::Interpolation interpolation,
                 bool softTrigger, const sdkveskdll::RawRecords &raw);
    // A display record of 500 codes and the colour it is drawn in.
    struct Trace {
        sdkveskdll::Span<const uint16_t> display;
        TraceColor color;
    };
    // The grid and each trace in turn, drawn on a cleared screen.
    void drawTraces(sdkveskdll::Span<const Trace> traces,
                    sdkveskdll::DrawMode mode = sdkveskdll::DrawMode::Lines);
    // The grid and channel 1 across against channel 2 up (501 codes each),
    // drawn on a cleared screen.
    void drawXY(sdkveskdll::Span<const uint16_t> x, sdkveskdll::Span<const uint16_t> y,
                sdkveskdll::DrawMode mode = sdkveskdll::DrawMode::Lines);
    // Two 501-entry roll records drawn on a cleared screen: the newest 500
    // entries of each as a trace, or all of them as XY.
    void showRoll(sdkveskdll::Span<const uint16_t> channel1,
                  sdkveskdll::Span<const uint16_t> channel2,
                  const sdkveskdll::DrawOptions &options = {});
    // The pixels as 0x00BBGGRR, row by row from the top.
    const std::vector<uint32_t> &pixels();

    const sdkveskdll::Frame &frame() const { return frame_; }
    const sdkveskdll::Surface &surface() const { return surface_; }
    ScreenSize size() const { return size_; }
    // Where the grid and traces are drawn.
    const PanelRect &panel() const { return panel_; }

  private:
    ScreenSize size_;
    PanelRect panel_;
    sdkveskdll::Surface surface_;
    sdkveskdll::Frame frame_;
    std::vector<uint32_t> pixels_;
};

// Each channel's record of the latest reads. In alternate mode a read
// triggered on one channel (the poll's result names it) brings the record of
// that channel only; otherwise every read brings both.
class ChannelRecords {
  public:
    // Keeps the channels `capture` brought of `raw`, `entries` of each.
    void take(const sdkveskdll::RawRecords &raw, const sdkveskdll::Capture &capture, bool alternate,
              std::size_t entries);
    // Whether both channels have a record.
    bool complete() const { return have_[0] && have_[1]; }
    // Forgets them (a new setting).
    void clear() { have_ = {false, false}; }
    const sdkveskdll::RawRecords &records() const { return records_; }

  private:
    sdkveskdll::RawRecords records_;
    std::array<bool, 2> have_{{false, false}};
};

} // namespace scopeapp
