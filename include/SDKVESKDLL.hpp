/**
 * @file SDKVESKDLL.hpp
 * @brief The C++ API of the oscilloscope SDK: an instrument opened by RAII,
 * settings as value types with units, captures that tell their outcome,
 * records as spans with volts and seconds, the processing and drawing steps
 * of a frame, roll mode, autoset, the kit's measures and the simulated
 * instrument's controls.
 *
 * Header-only C++17 (C++20 too) over the C interface alone: SDKVESKDLL.h, the
 * application kit SDKVESKDLL_units.h, natively the drawing surfaces of
 * SDKVESKDLL_surface.h, and the simulator's DSOVESKUSB_sim.h for its types.
 * Every function here is inline code that calls those C functions, so it
 * works with whatever compiler built the libraries. A program links the SDK
 * and the kit (CMake `SDKVESKDLL::cxx`, pkg-config `sdkveskdll_cxx`); the
 * simulator's controls are looked up at run time in the driver the SDK
 * loaded, so the same program runs on any driver.
 *
 * @par The road of one frame
 * @code
 * sdkveskdll::Instrument scope(0);                 // sdSearchDevice, sdInitLevelRange
 * sdkveskdll::Settings s;                          // 1 V/div, 1 ms/div, auto sweep, ...
 * s.timeBase = sdkveskdll::TimeBase::nearest(200e-6);
 * scope.apply(s);                                  // in the library's order
 * sdkveskdll::RawRecords raw;
 * sdkveskdll::Frame frame;
 * sdkveskdll::Surface surface(640, 520);
 * if (scope.capture(raw, std::chrono::seconds(2)).delivered()) {
 *     frame.process(scope.records(), s.interpolation, false, raw);   // expand, decimate
 *     frame.draw(surface.context(), sdkveskdll::panelWithMargin(640, 520, 20));
 *     double hz = frame.screen(0).measure().frequency;
 * }
 * @endcode
 *
 * @par Errors
 * One exception type, sdkveskdll::Error, with a code and the C call that
 * failed, for everything that goes wrong: no instrument to open, a buffer too
 * small for a call, a setting out of range, a surface that cannot be made or
 * saved, a refused simulator description. A capture's outcome is a result,
 * not an exception: Capture tells a triggered record, a forced one, a timeout
 * and a vanished instrument apart, and Capture::check() throws for the last
 * two when a program prefers that. A normal frame (poll, expand, decimate,
 * draw, measure) throws nothing and allocates nothing.
 *
 * @par Threads
 * As the C interface: the poll cycle (Instrument::poll(), capture(),
 * Roll::step()) on one thread at a time for all instruments, since its module
 * words are shared; expansion and autoset may run on several. An Instrument,
 * a Frame, a Roll or a Surface belongs to one thread at a time.
 */
#ifndef SDKVESKDLL_HPP
#define SDKVESKDLL_HPP

#include "DSOVESKUSB_sim.h"
#include "SDKVESKDLL.h"
#include "SDKVESKDLL_quantity.hpp"
#include "SDKVESKDLL_units.h"
#if !defined(_WIN32)
#include "SDKVESKDLL_surface.h"
#include <dlfcn.h>
#endif

#include <array>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

/** @cond internal */
#if defined(_MSVC_LANG)
#define SDKVESKDLL_CPLUSPLUS _MSVC_LANG
#else
#define SDKVESKDLL_CPLUSPLUS __cplusplus
#endif
#if SDKVESKDLL_CPLUSPLUS >= 202002L && defined(__has_include)
#if __has_include(<span>)
#include <span>
#define SDKVESKDLL_STD_SPAN 1
#endif
#endif
/** @endcond */

/** The SDK's C++ API. */
namespace sdkveskdll {

// ------------------------------------------------------------------ errors

/**
 * What the C++ API throws, everywhere alike: a code for programs, the C call
 * (or the API's own check) that failed, and a message for people.
 */
class Error : public std::runtime_error {
  public:
    /** What went wrong. */
    enum class Code {
        NoInstrument,    /**< sdSearchDevice() found no instrument to open */
        InstrumentGone,  /**< no record within the timeout and the instrument no longer answers */
        Timeout,         /**< no record within the timeout; the instrument still answers */
        CallFailed,      /**< a call reported failure (sdGetChannelLevel(), sdAutoset()) */
        InvalidArgument, /**< a buffer too small for the call, a setting out of its range */
        Surface,         /**< a drawing surface could not be made */
        Write,           /**< a picture could not be written */
        Simulator        /**< the simulator's controls are missing, or refused a request */
    };
    /** @param code what went wrong. @param call the failing call. @param message why. */
    Error(Code code, std::string call, const std::string &message)
        : std::runtime_error(call + ": " + message), code_(code), call_(std::move(call)) {}
    /** What went wrong. */
    Code code() const noexcept { return code_; }
    /** The C call (or the API function) that failed, e.g. "sdSearchDevice". */
    const std::string &call() const noexcept { return call_; }

  private:
    Code code_;
    std::string call_;
};

// -------------------------------------------------------------------- span

#if defined(SDKVESKDLL_STD_SPAN)
/** A view of contiguous entries: std::span under C++20. */
template <typename T> using Span = std::span<T>;
#else
/**
 * A view of contiguous entries, the part of C++20's std::span that the API
 * uses (and what Span is under C++20): from a pointer and a count, an array,
 * or a container with data() and size() such as std::vector and std::array.
 * Code written against it compiles unchanged with std::span.
 */
template <typename T> class Span {
  public:
    using element_type = T;                 /**< the entries' type */
    using value_type = std::remove_cv_t<T>; /**< the entries without const */
    using size_type = std::size_t;          /**< sizes and indices */
    using iterator = T *;                   /**< a pointer */
    constexpr Span() noexcept = default;    /**< empty */
    /** @param data the first entry. @param size entries. */
    constexpr Span(T *data, size_type size) noexcept : data_(data), size_(size) {}
    /** All of an array. */
    template <std::size_t N> constexpr Span(T (&array)[N]) noexcept : data_(array), size_(N) {}
    /** All of a container with data() and size() (std::vector, std::array, Span). */
    template <typename Container,
              typename = std::enable_if_t<
                  !std::is_array_v<std::remove_reference_t<Container>> &&
                  std::is_convertible_v<decltype(std::declval<Container &>().data()), T *>>>
    constexpr Span(Container &&c) noexcept : data_(c.data()), size_(c.size()) {}
    /** The first entry. */
    constexpr T *data() const noexcept { return data_; }
    /** Number of entries. */
    constexpr size_type size() const noexcept { return size_; }
    /** Whether there is none. */
    constexpr bool empty() const noexcept { return size_ == 0; }
    /** Entry i (unchecked). */
    constexpr T &operator[](size_type i) const noexcept { return data_[i]; }
    /** The first entry's address. */
    constexpr iterator begin() const noexcept { return data_; }
    /** One past the last entry. */
    constexpr iterator end() const noexcept { return data_ + size_; }
    /** The first n entries (n at most size()). */
    constexpr Span first(size_type n) const noexcept { return Span(data_, n); }
    /** n entries from `offset` (offset + n at most size()). */
    constexpr Span subspan(size_type offset, size_type n) const noexcept {
        return Span(data_ + offset, n);
    }

  private:
    T *data_ = nullptr;
    size_type size_ = 0;
};
#endif

/** @cond internal */
namespace detail {

[[noreturn]] inline void invalid(const char *call, const std::string &message) {
    throw Error(Error::Code::InvalidArgument, call, message);
}

// The C interface takes plain pointers for buffers it only reads.
inline uint16_t *mutableCodes(Span<const uint16_t> codes) {
    return const_cast<uint16_t *>(codes.data());
}

template <typename Codes> void requireEntries(const char *call, Codes codes, std::size_t needed) {
    if (codes.size() < needed)
        invalid(call, "a buffer of " + std::to_string(codes.size()) + " entries, " +
                          std::to_string(needed) + " needed");
}

} // namespace detail
/** @endcond */

// ---------------------------------------------------------------- codes

/** Coupling of a channel's input (SDU_COUPLING_*). */
enum class Coupling : uint16_t {
    AC = SDU_COUPLING_AC,        /**< the input's DC part removed */
    DC = SDU_COUPLING_DC,        /**< the input as it is */
    Ground = SDU_COUPLING_GROUND /**< a flat 0 V trace */
};

/** Trigger slope. Any value other than 0 is falling, and is kept as it is. */
enum class Slope : uint16_t {
    Rising = 0, /**< codes rising through the level */
    Falling = 1 /**< codes falling through it */
};

/** Trigger source. */
enum class TriggerSource : uint16_t {
    Channel1 = 0, /**< channel 1 */
    Channel2 = 1, /**< channel 2 */
    External = 2  /**< the external input (and no dual-channel rate) */
};

/** Sweep mode of the poll cycle. */
enum class Sweep : uint16_t {
    Auto = 0,   /**< forces a trigger after a number of empty polls (sduAutoSweepLimit()) */
    Normal = 1, /**< waits for a trigger, re-arming on every empty poll */
    Single = 2  /**< one trigger; the poll does not re-arm after a read */
};

/** Record length. Any value other than 10 means 32K and is kept as it is. */
enum class RecordLength : uint16_t {
    Record10K = 10, /**< 10240 samples per channel */
    Record32K = 32  /**< 32768 samples per channel */
};

/** Channel mode of the capture. Alternate trigger mode writes 0 and 3 at
 *  time bases 0..10 (any value is kept as it is). */
enum class ChannelMode : uint16_t {
    Both = 2 /**< both channels: the dual-channel rate unless the source is external */
};

/** Interpolation of sdChannelDataBuffer() at time bases 0..3. */
enum class Interpolation : uint16_t {
    Step = 0,   /**< each sample held */
    Sinc = 1,   /**< sin(x)/x */
    Linear = 2, /**< straight lines */
};

/** What a record holds (SDU_*_RECORD): its spacing and trigger index follow. */
enum class RecordKind : uint16_t {
    Raw = SDU_RAW_RECORD,           /**< as a read delivers it */
    Expanded = SDU_EXPANDED_RECORD, /**< as sdChannelDataBuffer() writes it */
    Display = SDU_DISPLAY_RECORD    /**< sdGetDisplayData()'s 500 codes */
};

/** How a trace is drawn. */
enum class DrawMode : uint16_t {
    Dots = 0, /**< one point per entry */
    Lines = 1 /**< points joined by lines */
};

/** The channel (0 or 1) whose level word and record a trigger source uses:
 *  channel 2 for TriggerSource::Channel2, channel 1 otherwise. */
constexpr int triggerChannel(TriggerSource source) {
    return source == TriggerSource::Channel2 ? 1 : 0;
}

// ---------------------------------------------------------------- settings

/** @cond internal */
namespace detail {

// Lookups in one of the kit's tables: `valueOf(i)` for entries 0..count-1.
template <typename ValueOf>
std::optional<uint16_t> exactEntry(double value, uint16_t count, ValueOf valueOf) {
    for (uint16_t i = 0; i < count; ++i)
        if (valueOf(i) == value) return i;
    return std::nullopt;
}

// The entry nearest `value` by ratio; `call` refuses a value not above 0.
template <typename ValueOf>
uint16_t nearestEntry(double value, uint16_t count, ValueOf valueOf, const char *call) {
    if (!(value > 0) || !std::isfinite(value)) invalid(call, "a value above 0");
    uint16_t best = 0;
    for (uint16_t i = 1; i < count; ++i)
        if (std::fabs(std::log(value / valueOf(i))) < std::fabs(std::log(value / valueOf(best))))
            best = i;
    return best;
}

} // namespace detail
/** @endcond */

/**
 * A voltage range: volts per division of a voltage-range code, from the
 * kit's table (sduVoltsPerDivision()).
 */
class VoltsPerDivision {
  public:
    /** 1 V per division (code 6). */
    constexpr VoltsPerDivision() = default;
    /** The range of a code; a code above 8 is kept and has no volts (NaN). */
    static constexpr VoltsPerDivision fromCode(uint16_t code) { return VoltsPerDivision(code); }
    /** Number of voltage-range codes with volts (0 up to this - 1). */
    static uint16_t count() {
        uint16_t n = 0;
        while (!std::isnan(sduVoltsPerDivision(n)))
            ++n;
        return n;
    }
    /** The range of exactly `volts` per division (0.01, 0.02, 0.05 ... 5); nullopt for another
     * value. */
    static std::optional<VoltsPerDivision> exactly(double volts) {
        const std::optional<uint16_t> c = detail::exactEntry(volts, count(), sduVoltsPerDivision);
        return c ? std::optional<VoltsPerDivision>(VoltsPerDivision(*c)) : std::nullopt;
    }
    /** The range nearest `volts` per division by ratio; throws Error (InvalidArgument)
     *  for a value that is not finite and above 0. */
    static VoltsPerDivision nearest(double volts) {
        return VoltsPerDivision(
            detail::nearestEntry(volts, count(), sduVoltsPerDivision, "VoltsPerDivision::nearest"));
    }
    /** A range as text ("500mV", "2V", "0.5"), looked up exactly; nullopt otherwise. */
    static std::optional<VoltsPerDivision> parse(std::string_view text) {
        const std::optional<double> volts = quantity::parseValue(text, "V");
        return volts ? exactly(*volts) : std::nullopt;
    }
    /** The voltage-range code. */
    constexpr uint16_t code() const { return code_; }
    /** Volts per division; NaN for a code above 8. */
    double volts() const { return sduVoltsPerDivision(code_); }
    /** Equal codes. */
    friend constexpr bool operator==(VoltsPerDivision a, VoltsPerDivision b) {
        return a.code_ == b.code_;
    }
    /** Different codes. */
    friend constexpr bool operator!=(VoltsPerDivision a, VoltsPerDivision b) { return !(a == b); }

  private:
    constexpr explicit VoltsPerDivision(uint16_t code) : code_(code) {}
    uint16_t code_ = 6;
};

/**
 * A time base: time per division of a time-base index, from the kit's table
 * (sduSecondsPerDivision()). Indices 0..24 have a sample spacing; above 24
 * the library's routines take defaults of their own.
 */
class TimeBase {
  public:
    /** 1 ms per division (time base 16). */
    constexpr TimeBase() = default;
    /** The time base of an index; any index is kept. */
    static constexpr TimeBase fromIndex(uint16_t index) { return TimeBase(index); }
    /** Number of time bases with a sample spacing (0 up to this - 1). */
    static uint16_t count() {
        for (uint16_t n = 0;; ++n) {
            const AcquisitionSettings acq{0, 2, n, 50, 10, 0};
            if (std::isnan(sduSampleInterval(&acq, SDU_EXPANDED_RECORD))) return n;
        }
    }
    /** The time base of exactly `seconds` per division (4e-9 ... 0.4); nullopt for another. */
    static std::optional<TimeBase> exactly(double seconds) {
        const std::optional<uint16_t> t =
            detail::exactEntry(seconds, count(), sduSecondsPerDivision);
        return t ? std::optional<TimeBase>(TimeBase(*t)) : std::nullopt;
    }
    /** The time base nearest `seconds` per division by ratio; throws Error
     *  (InvalidArgument) for a value that is not finite and above 0. */
    static TimeBase nearest(double seconds) {
        return TimeBase(
            detail::nearestEntry(seconds, count(), sduSecondsPerDivision, "TimeBase::nearest"));
    }
    /**
     * A time base as text: a time per division with its unit or a prefix
     * ("400us", "1ms", "2u"), looked up exactly, or a bare whole number, the
     * index ("15"). nullopt for anything else.
     */
    static std::optional<TimeBase> parse(std::string_view text) {
        if (!text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos) {
            const std::optional<double> index = quantity::parseValue(text);
            if (index && *index < count()) return TimeBase(static_cast<uint16_t>(*index));
            return std::nullopt;
        }
        const std::optional<double> seconds = quantity::parseValue(text, "s");
        return seconds ? exactly(*seconds) : std::nullopt;
    }
    /** The time-base index. */
    constexpr uint16_t index() const { return index_; }
    /** Seconds per division (1 for an index above 24, the default row). */
    double secondsPerDivision() const { return sduSecondsPerDivision(index_); }
    /** Equal indices. */
    friend constexpr bool operator==(TimeBase a, TimeBase b) { return a.index_ == b.index_; }
    /** Different indices. */
    friend constexpr bool operator!=(TimeBase a, TimeBase b) { return !(a == b); }

  private:
    constexpr explicit TimeBase(uint16_t index) : index_(index) {}
    uint16_t index_ = 16;
};

/**
 * A channel's vertical position: its 0 V lies at sample code 256 - code(),
 * so code 128 puts it mid-screen. In divisions, the 0 V line's height above
 * the screen's centre (32 codes a division).
 */
class Position {
  public:
    /** Mid-screen (code 128). */
    constexpr Position() = default;
    /** Mid-screen (code 128). */
    static constexpr Position centre() { return Position(128); }
    /** The position of a code, kept as it is. */
    static constexpr Position fromCode(uint16_t code) { return Position(code); }
    /** 0 V `divisions` above the centre (negative: below), to the nearest code;
     *  throws Error (InvalidArgument) outside -4..+4 divisions. */
    static Position fromDivisions(double divisions) {
        if (!(divisions >= -4 && divisions <= 4))
            detail::invalid("Position::fromDivisions", "-4..4 divisions");
        return Position(static_cast<uint16_t>(std::lround(128 - divisions * 32)));
    }
    /** The position code (OffsetSettings::Ch1Position, Ch2Position). */
    constexpr uint16_t code() const { return code_; }
    /** Divisions of the 0 V line above the centre. */
    constexpr double divisions() const { return (128.0 - code_) / 32; }
    /** Equal codes. */
    friend constexpr bool operator==(Position a, Position b) { return a.code_ == b.code_; }
    /** Different codes. */
    friend constexpr bool operator!=(Position a, Position b) { return !(a == b); }

  private:
    constexpr explicit Position(uint16_t code) : code_(code) {}
    uint16_t code_ = 128;
};

/** One channel's settings. */
struct ChannelSettings {
    bool enabled = true;                    /**< shown, measured and autoset */
    VoltsPerDivision range;                 /**< volts per division */
    Coupling coupling = Coupling::DC;       /**< input coupling */
    Position position = Position::centre(); /**< where 0 V lies */
    uint16_t filter = 0;                    /**< filter code, sent as it is */
    /** Every field equal. */
    friend bool operator==(const ChannelSettings &a, const ChannelSettings &b) {
        return a.enabled == b.enabled && a.range == b.range && a.coupling == b.coupling &&
               a.position == b.position && a.filter == b.filter;
    }
};

/** The trigger's settings. */
struct Trigger {
    TriggerSource source = TriggerSource::Channel1; /**< which input triggers */
    Slope slope = Slope::Rising;                    /**< which way through the level */
    Sweep sweep = Sweep::Auto;                      /**< the poll cycle's sweep mode */
    /** Level in volts from the trigger channel's 0 V; both channels' level
     *  words stand for it on their own range and position (to the nearest code). */
    double level = 0;
    uint16_t position = 50;       /**< percent of the record before the trigger, 0..100 */
    uint16_t filter = 0;          /**< trigger filter code, sent as it is */
    uint16_t externalLevel = 128; /**< the external input's level word, sent as it is */
    /** Every field equal (the level as doubles). */
    friend bool operator==(const Trigger &a, const Trigger &b) {
        return a.source == b.source && a.slope == b.slope && a.sweep == b.sweep &&
               a.level == b.level && a.position == b.position && a.filter == b.filter &&
               a.externalLevel == b.externalLevel;
    }
};

/**
 * The records and arguments a setting travels in: the three records of the C
 * interface and the voltage-range and coupling codes that
 * sdSetVoltageAndCoupling() takes as arguments.
 */
struct Records {
    AcquisitionSettings acquisition{};  /**< time base, trigger source and position, ... */
    TriggerSettings trigger{};          /**< filters, sweep, slope */
    OffsetSettings offsets{};           /**< positions and trigger level words */
    std::array<uint16_t, 2> voltage{};  /**< voltage-range codes of channels 1 and 2 */
    std::array<uint16_t, 2> coupling{}; /**< coupling codes of channels 1 and 2 */
};

/**
 * A whole setting of the instrument as values with units. toRecords() and
 * fromRecords() convert it exactly: records made from a setting read back as
 * that setting, and records read as a setting are made again word for word,
 * provided both channels' level words stand for one level (as toRecords()
 * makes them). The level in volts reads back as the volts of its code: a
 * level between two codes comes back as the code's.
 */
struct Settings {
    std::array<ChannelSettings, 2> channels{};           /**< channels 1 and 2 */
    Trigger trigger{};                                   /**< the trigger */
    TimeBase timeBase{};                                 /**< time per division */
    RecordLength recordLength = RecordLength::Record10K; /**< samples per channel */
    ChannelMode channelMode = ChannelMode::Both;         /**< channel mode */
    bool alternate = false;                              /**< alternate trigger mode */
    /** The expansion's interpolation (not part of the records). */
    Interpolation interpolation = Interpolation::Sinc;

    /** The records and arguments of this setting. */
    Records toRecords() const {
        Records r;
        const ChannelSettings &c1 = channels[0], &c2 = channels[1];
        r.acquisition = {static_cast<uint16_t>(trigger.source),
                         static_cast<uint16_t>(channelMode),
                         timeBase.index(),
                         trigger.position,
                         static_cast<uint16_t>(recordLength),
                         static_cast<uint16_t>(alternate ? 1 : 0)};
        r.trigger = {c1.filter, c2.filter, trigger.filter, static_cast<uint16_t>(trigger.sweep),
                     static_cast<uint16_t>(trigger.slope)};
        r.offsets = {c1.position.code(), c2.position.code(),
                     sduTriggerLevel(trigger.level, c1.range.code(), c1.position.code()),
                     sduTriggerLevel(trigger.level, c2.range.code(), c2.position.code()),
                     trigger.externalLevel};
        r.voltage = {c1.range.code(), c2.range.code()};
        r.coupling = {static_cast<uint16_t>(c1.coupling), static_cast<uint16_t>(c2.coupling)};
        return r;
    }

    /** The setting of records; the channels enabled and sin(x)/x interpolation,
     *  which the records do not hold. The level is the trigger channel's word's;
     *  an AlternateTrigger other than 1 reads as off (and goes back as 0). */
    static Settings fromRecords(const Records &r) {
        Settings s;
        const AcquisitionSettings &a = r.acquisition;
        s.trigger.source = static_cast<TriggerSource>(a.TriggerSource);
        s.channelMode = static_cast<ChannelMode>(a.ChannelMode);
        s.timeBase = TimeBase::fromIndex(a.TimeBase);
        s.trigger.position = a.TriggerPosition;
        s.recordLength = static_cast<RecordLength>(a.RecordLength);
        s.alternate = a.AlternateTrigger == 1;
        s.trigger.sweep = static_cast<Sweep>(r.trigger.TriggerSweep);
        s.trigger.slope = static_cast<Slope>(r.trigger.TriggerSlope);
        s.trigger.filter = r.trigger.TriggerFilter;
        s.trigger.externalLevel = r.offsets.ExtTriggerLevel;
        const uint16_t positions[2] = {r.offsets.Ch1Position, r.offsets.Ch2Position};
        const uint16_t filters[2] = {r.trigger.Ch1Filter, r.trigger.Ch2Filter};
        for (int c = 0; c < 2; ++c) {
            s.channels[c].range = VoltsPerDivision::fromCode(r.voltage[c]);
            s.channels[c].coupling = static_cast<Coupling>(r.coupling[c]);
            s.channels[c].position = Position::fromCode(positions[c]);
            s.channels[c].filter = filters[c];
        }
        const int k = triggerChannel(s.trigger.source);
        const uint16_t word = k == 0 ? r.offsets.Ch1TriggerLevel : r.offsets.Ch2TriggerLevel;
        s.trigger.level =
            sduCodeToVolts(static_cast<uint16_t>(255 - word), r.voltage[k], positions[k]);
        return s;
    }

    /** Every field equal. */
    friend bool operator==(const Settings &a, const Settings &b) {
        return a.channels == b.channels && a.trigger == b.trigger && a.timeBase == b.timeBase &&
               a.recordLength == b.recordLength && a.channelMode == b.channelMode &&
               a.alternate == b.alternate && a.interpolation == b.interpolation;
    }
    /** A field differs. */
    friend bool operator!=(const Settings &a, const Settings &b) { return !(a == b); }
};

/** Inequality of channel settings. */
inline bool operator!=(const ChannelSettings &a, const ChannelSettings &b) { return !(a == b); }
/** Inequality of trigger settings. */
inline bool operator!=(const Trigger &a, const Trigger &b) { return !(a == b); }

/**
 * Sends a whole setting in the library's own order: sdSetVoltageAndCoupling(),
 * sdSetOffset(), sdSetTriggerAndSampleRate(), sdSetFilt(), then
 * sdCaptureStart() and sdTriggerEnabled(). The driver's results are not
 * examined (the driver gives them no documented meaning).
 * @param device the device number.
 * @param r      the records; the library hands them to the driver.
 */
inline void applyRecords(uint32_t device, Records &r) {
    AcquisitionSettings &a = r.acquisition;
    sdSetVoltageAndCoupling(device, r.voltage[0], r.voltage[1], r.coupling[0], r.coupling[1],
                            a.TriggerSource);
    sdSetOffset(device, &r.offsets, r.voltage[0], r.voltage[1], a.TriggerSource, 0);
    sdSetTriggerAndSampleRate(device, r.trigger.TriggerSlope, &a, r.trigger.TriggerFilter);
    sdSetFilt(device, &r.trigger);
    sdCaptureStart(device);
    sdTriggerEnabled(device);
}

/** Time per division and sample rate of a time base (sdDisplaySampling()). */
struct Sampling {
    double samplesPerSecond;   /**< the 10K record's rate, samples a second */
    double secondsPerDivision; /**< time per division */
};

/** sdDisplaySampling() for channels on or off, a trigger source and a time base. */
inline Sampling sampling(bool ch1, bool ch2, TriggerSource source, TimeBase timeBase) {
    double perDivision = 0;
    const double rate = sdDisplaySampling(ch1, ch2, static_cast<uint16_t>(source), timeBase.index(),
                                          0, &perDivision);
    return {rate * 1e6, perDivision};
}

/** sampling() of a setting: its enabled channels, trigger source and time base. */
inline Sampling sampling(const Settings &s) {
    return sampling(s.channels[0].enabled, s.channels[1].enabled, s.trigger.source, s.timeBase);
}

// ----------------------------------------------------------------- records

// The kit's measures: Measures and measure() wrap sduMeasure(),
// WaveformMeasures and measureWaveform() sduMeasureWaveform().

/** The kit's measures of a record (SduMeasures), in volts and seconds. */
struct Measures {
    double frequency;  /**< Hz; 0 without a whole period */
    double period;     /**< seconds; 0 likewise */
    double peakToPeak; /**< volts */
    double mean;       /**< volts */
    double rms;        /**< volts, of the signal as it is */
    double minimum;    /**< volts */
    double maximum;    /**< volts */
    bool clippedLow;   /**< an entry sits at code 0: the signal may go lower */
    bool clippedHigh;  /**< an entry sits at code 255: the signal may go higher */
    /** Whether a period was found. */
    bool hasPeriod() const { return frequency > 0; }
    /** Whether the record clipped at either edge. */
    bool clipped() const { return clippedLow || clippedHigh; }
};

/**
 * sduMeasure() of codes `interval` seconds apart, of a channel's range and
 * position. Throws Error (InvalidArgument) for no codes.
 */
inline Measures measure(Span<const uint16_t> codes, double interval, uint16_t voltageCode,
                        uint16_t position) {
    SduMeasures m{};
    if (codes.empty() || !sduMeasure(codes.data(), static_cast<uint32_t>(codes.size()), interval,
                                     voltageCode, position, &m))
        detail::invalid("sduMeasure", "no codes to measure");
    return {m.Frequency, m.Period,          m.PeakToPeak,      m.Mean, m.Rms, m.Minimum,
            m.Maximum,   m.ClippedLow != 0, m.ClippedHigh != 0};
}

/**
 * What sduMeasureWaveform() finds in a record (SduWaveformMeasures), in
 * volts, seconds, hertz and percent: each field NaN when a flag says the
 * record cannot give it (see SduWaveformMeasures for the rules).
 */
struct WaveformMeasures {
    uint32_t flags;       /**< SDU_MEASURE_* bits */
    double frequency;     /**< Hz; NaN with SDU_MEASURE_NO_PERIOD */
    double period;        /**< seconds; NaN with SDU_MEASURE_NO_PERIOD */
    double peakToPeak;    /**< volts, maximum - minimum */
    double amplitude;     /**< volts, top - base */
    double top;           /**< volts, the high level */
    double base;          /**< volts, the low level */
    double maximum;       /**< volts, the highest code */
    double minimum;       /**< volts, the lowest code */
    double mean;          /**< volts, over every entry */
    double cycleMean;     /**< volts, over the whole periods */
    double rms;           /**< volts, over every entry */
    double cycleRms;      /**< volts, over the whole periods */
    double dutyCycle;     /**< percent of the period the signal is high */
    double positiveWidth; /**< seconds from a rising edge to the next falling one */
    double negativeWidth; /**< seconds from a falling edge to the next rising one */
    double riseTime;      /**< seconds, 10 % to 90 % of the amplitude */
    double fallTime;      /**< seconds, 90 % down to 10 % */
    double overshoot;     /**< percent of the amplitude above the top */
    double undershoot;    /**< percent of the amplitude below the base */
    uint32_t periods;     /**< whole periods the cycle measures span */
    uint32_t edges;       /**< rising and falling edges found */
    /** Whether any of the SDU_MEASURE_* bits of `flag` is set. */
    bool has(uint32_t flag) const { return (flags & flag) != 0; }
    /** Whether the record clipped at either edge. */
    bool clipped() const { return has(SDU_MEASURE_CLIPPED_LOW | SDU_MEASURE_CLIPPED_HIGH); }
};

/**
 * sduMeasureWaveform() of codes `interval` seconds apart, of a channel's
 * range and position. Throws Error (InvalidArgument) for no codes.
 */
inline WaveformMeasures measureWaveform(Span<const uint16_t> codes, double interval,
                                        uint16_t voltageCode, uint16_t position) {
    SduWaveformMeasures m{};
    m.Size = sizeof m;
    if (codes.empty() || !sduMeasureWaveform(codes.data(), static_cast<uint32_t>(codes.size()),
                                             interval, voltageCode, position, &m))
        detail::invalid("sduMeasureWaveform", "no codes to measure");
    return {m.Flags,     m.Frequency,  m.Period,        m.PeakToPeak,    m.Amplitude, m.Top,
            m.Base,      m.Maximum,    m.Minimum,       m.Mean,          m.CycleMean, m.Rms,
            m.CycleRms,  m.DutyCycle,  m.PositiveWidth, m.NegativeWidth, m.RiseTime,  m.FallTime,
            m.Overshoot, m.Undershoot, m.Periods,       m.Edges};
}

/**
 * A view of a record's codes that knows their volts and seconds: the
 * channel's range and position, the spacing of the entries and the index of
 * the trigger sample, by the kit's rules (sduCodeToVolts(), sduEntryTime()).
 * It holds no codes of its own and lives no longer than the buffer it views.
 */
class RecordView {
  public:
    /** A whole record of a kind, as the kit sees it for `acq`; window() takes
     *  part of it. */
    RecordView(Span<const uint16_t> record, const AcquisitionSettings &acq, RecordKind kind,
               uint16_t voltageCode, uint16_t position)
        : codes_(record), voltage_(voltageCode), position_(position),
          interval_(sduSampleInterval(&acq, static_cast<uint16_t>(kind))),
          trigger_(static_cast<double>(sduTriggerIndex(&acq, static_cast<uint16_t>(kind)))),
          pairs_(kind == RecordKind::Display) {}
    /** Entries spaced `interval` seconds with the trigger sample at `triggerIndex`
     *  (in the record this view starts), for records the kit has no kind for. */
    RecordView(Span<const uint16_t> codes, double interval, double triggerIndex,
               uint16_t voltageCode, uint16_t position)
        : codes_(codes), voltage_(voltageCode), position_(position), interval_(interval),
          trigger_(triggerIndex) {}

    /** The codes. */
    Span<const uint16_t> codes() const { return codes_; }
    /** Number of entries. */
    std::size_t size() const { return codes_.size(); }
    /** Seconds between two entries. */
    double interval() const { return interval_; }
    /** The voltage-range code. */
    uint16_t voltageCode() const { return voltage_; }
    /** The position code. */
    uint16_t position() const { return position_; }
    /** Volts of entry i (sduCodeToVolts()). */
    double volts(std::size_t i) const { return sduCodeToVolts(codes_[i], voltage_, position_); }
    /** Seconds of entry i from the trigger sample, negative before it; both
     *  entries of a display column pair the column's start (as sduEntryTime()). */
    double seconds(std::size_t i) const {
        const std::size_t index = pairs_ ? i - i % 2 : i;
        return (static_cast<double>(offset_ + index) - trigger_) * interval_;
    }
    /** Volts of every entry into `out` (at least size() entries). */
    void volts(Span<double> out) const {
        detail::requireEntries("RecordView::volts", out, size());
        for (std::size_t i = 0; i < size(); ++i)
            out[i] = volts(i);
    }
    /** Seconds of every entry into `out` (at least size() entries). */
    void seconds(Span<double> out) const {
        detail::requireEntries("RecordView::seconds", out, size());
        for (std::size_t i = 0; i < size(); ++i)
            out[i] = seconds(i);
    }
    /** `count` entries from `first` (first + count at most size()), with their
     *  own volts and seconds. */
    RecordView window(std::size_t first, std::size_t count) const {
        if (first > size() || count > size() - first)
            detail::invalid("RecordView::window", "a window beyond the record");
        RecordView w = *this;
        w.codes_ = codes_.subspan(first, count);
        w.offset_ = offset_ + first;
        return w;
    }
    /** The kit's measures of these entries (measure()). */
    Measures measure() const { return sdkveskdll::measure(codes_, interval_, voltage_, position_); }
    /** The kit's waveform measures of these entries (measureWaveform()). */
    WaveformMeasures measureWaveform() const {
        return sdkveskdll::measureWaveform(codes_, interval_, voltage_, position_);
    }

  private:
    Span<const uint16_t> codes_;
    uint16_t voltage_, position_;
    double interval_;
    double trigger_; // index of the trigger sample, counted from offset 0
    std::size_t offset_ = 0;
    bool pairs_ = false;
};

/** A raw record of each channel, 32768 entries each, for reads to fill. */
class RawRecords {
  public:
    /** Two records of 32768 entries. */
    RawRecords()
        : channels_{std::vector<uint16_t>(SDK_RECORD_32K), std::vector<uint16_t>(SDK_RECORD_32K)} {}
    /** Channel 0 (channel 1) or 1 (channel 2). */
    Span<uint16_t> operator[](int channel) { return channels_[channel]; }
    /** Channel 0 (channel 1) or 1 (channel 2). */
    Span<const uint16_t> operator[](int channel) const { return channels_[channel]; }

  private:
    std::array<std::vector<uint16_t>, 2> channels_;
};

// -------------------------------------------------------------- processing

/**
 * Expands a raw record for its time base (sdChannelDataBuffer()).
 * @param acq      the settings the record was read with.
 * @param mode     the interpolation, at time bases 0..3.
 * @param expanded out: at least sduRecordEntries(acq, expanded) entries.
 * @param raw      in: at least the raw record's entries; may be `expanded`.
 * @return the library's result (the ratio row used, or 1 for the copy).
 * Throws Error (InvalidArgument) for a buffer too small.
 */
inline uint16_t expand(const AcquisitionSettings &acq, Interpolation mode, Span<uint16_t> expanded,
                       Span<const uint16_t> raw) {
    detail::requireEntries("sdChannelDataBuffer", expanded,
                           sduRecordEntries(&acq, SDU_EXPANDED_RECORD));
    detail::requireEntries("sdChannelDataBuffer", raw, sduRecordEntries(&acq, SDU_RAW_RECORD));
    AcquisitionSettings a = acq;
    return sdChannelDataBuffer(&a, static_cast<uint16_t>(mode), expanded.data(),
                               detail::mutableCodes(raw));
}

/** Whether the software trigger can align records of these settings
 *  (sduSoftTriggerAvailable(): time bases 0..4, or a 32K record above 10). */
inline bool softTriggerPossible(const AcquisitionSettings &acq) {
    return sduSoftTriggerAvailable(&acq) != 0;
}

/**
 * Aligns a 32K record on a level crossing found in software
 * (sdSoftFindTriggerPoint()): its first 10240 entries become the window with
 * the crossing at `percent` of it.
 * @param percent   trigger position, 0..100.
 * @param levelWord the trigger level word (OffsetSettings).
 * @param slope     the crossing's direction.
 * @param record    in/out: at least 32768 entries.
 * @return the crossing's index in the record, for cutAtTrigger().
 */
inline uint16_t findSoftTrigger(uint16_t percent, uint16_t levelWord, Slope slope,
                                Span<uint16_t> record) {
    detail::requireEntries("sdSoftFindTriggerPoint", record, SDK_RECORD_32K);
    return sdSoftFindTriggerPoint(percent, 0, levelWord, static_cast<uint16_t>(slope),
                                  record.data());
}

/** Cuts a 32K record's window at a trigger index (sdSoftFindTriggerPointCopy()),
 *  as findSoftTrigger() cut another channel's. `record`: at least 32768 entries. */
inline void cutAtTrigger(uint16_t percent, uint16_t triggerIndex, Span<uint16_t> record) {
    detail::requireEntries("sdSoftFindTriggerPointCopy", record, SDK_RECORD_32K);
    sdSoftFindTriggerPointCopy(percent, triggerIndex, record.data());
}

/**
 * Decimates a record into the 500-code display record (sdGetDisplayData()).
 * @param acq     the settings the record is shown with.
 * @param display out: at least 500 entries.
 * @param record  in: at least the screen window's end (sduScreenWindow()).
 */
inline void decimate(const AcquisitionSettings &acq, Span<uint16_t> display,
                     Span<const uint16_t> record) {
    uint32_t first = 0, count = 0;
    sduScreenWindow(&acq, &first, &count);
    detail::requireEntries("sdGetDisplayData", display, SDK_DISPLAY_LENGTH);
    detail::requireEntries("sdGetDisplayData", record, std::size_t(first) + count);
    AcquisitionSettings a = acq;
    sdGetDisplayData(&a, display.data(), detail::mutableCodes(record));
}

/** Fills a grounded channel's buffer with code 255 - level (sdChannelInGND());
 *  `buffer`: at least 32780 entries. */
inline void groundFill(uint16_t level, Span<uint16_t> buffer) {
    detail::requireEntries("sdChannelInGND", buffer, SDK_GROUND_FILL_LENGTH);
    sdChannelInGND(level, buffer.data());
}

// ----------------------------------------------------------------- drawing

/** A panel of `width` x `height` with the plot area `margin` inside each edge. */
constexpr PanelRect panelWithMargin(uint16_t width, uint16_t height, uint16_t margin) {
    return PanelRect{width, height, margin, margin, margin, margin};
}

/** The graticule (sdMainPanelDrawGrid()). */
inline void drawGrid(SdkDeviceContext dc, const PanelRect &panel) {
    PanelRect p = panel;
    sdMainPanelDrawGrid(dc, &p);
}

/** A display record as a trace (sdDisplayData()); `display`: at least 500 codes. */
inline void drawTrace(SdkDeviceContext dc, const PanelRect &panel, Span<const uint16_t> display,
                      TraceColor color, DrawMode mode = DrawMode::Lines) {
    detail::requireEntries("sdDisplayData", display, SDK_DISPLAY_LENGTH);
    PanelRect p = panel;
    sdDisplayData(dc, &p, static_cast<uint16_t>(mode), detail::mutableCodes(display), &color);
}

/** Channel 1 across against channel 2 up (sdDisplayDataXYMode()); each at least 501 codes. */
inline void drawXY(SdkDeviceContext dc, const PanelRect &panel, Span<const uint16_t> x,
                   Span<const uint16_t> y, DrawMode mode = DrawMode::Lines) {
    detail::requireEntries("sdDisplayDataXYMode", x, SDK_ROLL_LENGTH);
    detail::requireEntries("sdDisplayDataXYMode", y, SDK_ROLL_LENGTH);
    PanelRect p = panel;
    sdDisplayDataXYMode(dc, &p, static_cast<uint16_t>(mode), detail::mutableCodes(x),
                        detail::mutableCodes(y));
}

/** What Frame::draw() and Roll::draw() draw besides the grid. */
struct DrawOptions {
    bool xy = false;                                                  /**< XY instead of traces */
    std::array<bool, 2> show{{true, true}};                           /**< traces drawn */
    std::array<TraceColor, 2> colors{{{255, 220, 0}, {0, 200, 255}}}; /**< trace colours */
    DrawMode mode = DrawMode::Lines;                                  /**< lines or dots */
};

/** @cond internal */
namespace detail {
inline void drawScreen(SdkDeviceContext dc, const PanelRect &panel, const DrawOptions &o,
                       const std::array<Span<const uint16_t>, 2> &display,
                       const std::array<Span<const uint16_t>, 2> &xy) {
    drawGrid(dc, panel);
    if (o.xy) {
        drawXY(dc, panel, xy[0], xy[1], o.mode);
        return;
    }
    for (int c = 0; c < 2; ++c)
        if (o.show[c]) drawTrace(dc, panel, display[c], o.colors[c], o.mode);
}
} // namespace detail
/** @endcond */

/**
 * A picture in memory the drawing calls draw on: natively the SDK's raster
 * surface (SDKVESKDLL_surface.h), on Windows a GDI memory DC holding a 32-bit
 * DIB section. A fresh surface is black with an opaque black background (the
 * dotted grid's gaps).
 */
class Surface {
  public:
    /** A black surface; throws Error (Surface) when it cannot be had. */
    Surface(int width, int height) : width_(width), height_(height) {
        if (width <= 0 || height <= 0 || width > 0x7FFF || height > 0x7FFF)
            throw Error(Error::Code::Surface, "Surface", "a size of 1..32767 pixels each way");
#if defined(_WIN32)
        dc_ = CreateCompatibleDC(nullptr);
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height; // rows from the top
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        if (dc_) bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits_, nullptr, 0);
        if (!bitmap_) {
            release();
            throw Error(Error::Code::Surface, "CreateDIBSection", "no bitmap of that size");
        }
        displaced_ = SelectObject(dc_, bitmap_);
#else
        surface_ = sdkSurfaceCreateRaster(width, height);
        if (!surface_)
            throw Error(Error::Code::Surface, "sdkSurfaceCreateRaster", "no raster of that size");
#endif
        clear();
    }
    ~Surface() { release(); }
    Surface(const Surface &) = delete;
    Surface &operator=(const Surface &) = delete;
    /** Takes another surface's picture; the other is left empty. */
    Surface(Surface &&other) noexcept { *this = std::move(other); }
    /** Takes another surface's picture; the other is left empty. */
    Surface &operator=(Surface &&other) noexcept {
        if (this != &other) {
            release();
            width_ = std::exchange(other.width_, 0);
            height_ = std::exchange(other.height_, 0);
#if defined(_WIN32)
            dc_ = std::exchange(other.dc_, nullptr);
            bitmap_ = std::exchange(other.bitmap_, nullptr);
            displaced_ = std::exchange(other.displaced_, nullptr);
            bits_ = std::exchange(other.bits_, nullptr);
#else
            surface_ = std::exchange(other.surface_, nullptr);
#endif
        }
        return *this;
    }

    /** Width in pixels. */
    int width() const { return width_; }
    /** Height in pixels. */
    int height() const { return height_; }
    /** The drawing target of the drawing calls. */
    SdkDeviceContext context() const {
#if defined(_WIN32)
        return dc_;
#else
        return surface_;
#endif
    }
    /** Every pixel `rgb` (0x00BBGGRR), and the dotted lines' gaps the same. */
    void clear(uint32_t bgr = 0) {
#if defined(_WIN32)
        GdiFlush();
        uint32_t *p = static_cast<uint32_t *>(bits_);
        const uint32_t dib = ((bgr & 0xFF) << 16) | (bgr & 0xFF00) | ((bgr >> 16) & 0xFF);
        for (std::size_t i = 0, n = pixelCount(); i < n; ++i)
            p[i] = dib;
        SetBkMode(dc_, OPAQUE);
        SetBkColor(dc_, bgr);
#else
        sdkSurfaceFill(surface_, bgr);
        sdkSurfaceSetBackground(surface_, SDK_SURFACE_OPAQUE, bgr);
#endif
    }
    /** The pixels as they are kept, row by row from the top: 0x00BBGGRR
     *  natively, 0x00RRGGBB on Windows (a DIB's blue, green, red bytes). */
    Span<const uint32_t> pixels() const {
#if defined(_WIN32)
        GdiFlush();
        return {static_cast<const uint32_t *>(bits_), pixelCount()};
#else
        return {sdkSurfacePixels(surface_), pixelCount()};
#endif
    }
    /** The pixels as 0x00BBGGRR on every system, into `out` (width x height entries). */
    void readPixels(Span<uint32_t> out) const {
        detail::requireEntries("Surface::readPixels", out, pixelCount());
        const Span<const uint32_t> p = pixels();
        for (std::size_t i = 0; i < p.size(); ++i)
#if defined(_WIN32)
            out[i] = ((p[i] & 0xFF) << 16) | (p[i] & 0xFF00) | ((p[i] >> 16) & 0xFF);
#else
            out[i] = p[i];
#endif
    }
    /** The file name extension save() writes: ".png" natively, ".bmp" on Windows. */
    static const char *fileExtension() {
#if defined(_WIN32)
        return ".bmp";
#else
        return ".png";
#endif
    }
    /** Writes the picture to `path` (PNG natively, a 32-bit BMP on Windows);
     *  throws Error (Write) when it cannot be written. */
    void save(const std::string &path) const {
#if defined(_WIN32)
        saveBmp(path);
#else
        if (!sdkSurfaceWritePng(surface_, path.c_str()))
            throw Error(Error::Code::Write, "sdkSurfaceWritePng", "cannot write " + path);
#endif
    }

  private:
    std::size_t pixelCount() const { return std::size_t(width_) * std::size_t(height_); }
    void release() {
#if defined(_WIN32)
        if (displaced_) SelectObject(dc_, displaced_);
        if (bitmap_) DeleteObject(bitmap_);
        if (dc_) DeleteDC(dc_);
        dc_ = nullptr;
        bitmap_ = nullptr;
        displaced_ = nullptr;
        bits_ = nullptr;
#else
        sdkSurfaceDestroy(surface_);
        surface_ = nullptr;
#endif
    }
#if defined(_WIN32)
    // Bottom-up rows: the layout every reader takes.
    void saveBmp(const std::string &path) const {
        const Span<const uint32_t> p = pixels();
        const uint32_t rowBytes = static_cast<uint32_t>(width_) * 4;
        BITMAPFILEHEADER file{};
        BITMAPINFOHEADER header{};
        file.bfType = 0x4D42; // "BM"
        file.bfOffBits = sizeof file + sizeof header;
        file.bfSize = file.bfOffBits + rowBytes * static_cast<uint32_t>(height_);
        header.biSize = sizeof header;
        header.biWidth = width_;
        header.biHeight = height_;
        header.biPlanes = 1;
        header.biBitCount = 32;
        header.biCompression = BI_RGB;
        header.biSizeImage = rowBytes * static_cast<uint32_t>(height_);
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char *>(&file), sizeof file);
        out.write(reinterpret_cast<const char *>(&header), sizeof header);
        for (int row = height_ - 1; row >= 0; --row)
            out.write(reinterpret_cast<const char *>(p.data() + std::size_t(row) * width_),
                      rowBytes);
        out.close();
        if (!out) throw Error(Error::Code::Write, "Surface::save", "cannot write " + path);
    }
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ displaced_ = nullptr;
    void *bits_ = nullptr;
#else
    SdkSurface *surface_ = nullptr;
#endif
    int width_ = 0, height_ = 0;
};

// ------------------------------------------------------------------- frame

/**
 * The buffers and steps of one frame after a read: each channel expanded,
 * optionally aligned on the software trigger, decimated to its display
 * record, and 501 points of the screen for XY mode. Its buffers are made
 * once; process() and draw() allocate nothing and copy no record.
 */
class Frame {
  public:
    /** The buffers: 32768 expanded entries, 500 display and 501 XY codes per channel. */
    Frame()
        : expanded_{std::vector<uint16_t>(SDK_RECORD_32K), std::vector<uint16_t>(SDK_RECORD_32K)} {}

    /**
     * Expands both channels' raw records, aligns them on the software trigger
     * when asked, and decimates them for the screen.
     * @param records     the records the raw records were read with.
     * @param mode        the interpolation.
     * @param softTrigger align on the trigger channel's level crossing found in
     *                    software (softTriggerPossible() must hold, else Error
     *                    InvalidArgument), the other channel cut at the same place.
     * @param raw         both channels' raw records.
     */
    void process(const Records &records, Interpolation mode, bool softTrigger,
                 const RawRecords &raw) {
        const AcquisitionSettings &acq = records.acquisition;
        if (softTrigger && !softTriggerPossible(acq))
            detail::invalid("sdSoftFindTriggerPoint",
                            "the software trigger needs a 32K expanded record (a 32K record, or "
                            "time bases 0..4)");
        for (int c = 0; c < 2; ++c)
            expand(acq, mode, expanded_[c], raw[c]);
        shown_ = acq;
        interval_ = sduSampleInterval(&acq, SDU_EXPANDED_RECORD);
        voltage_ = records.voltage;
        position_ = {records.offsets.Ch1Position, records.offsets.Ch2Position};
        softTrigger_ = softTrigger;
        if (softTrigger) {
            // The crossing leads a 10240-entry window, shown as a 10K record.
            const TriggerSource source = static_cast<TriggerSource>(acq.TriggerSource);
            const int k = triggerChannel(source);
            const uint16_t level =
                k == 0 ? records.offsets.Ch1TriggerLevel : records.offsets.Ch2TriggerLevel;
            const Slope slope = source == TriggerSource::External
                                    ? Slope::Rising
                                    : static_cast<Slope>(records.trigger.TriggerSlope);
            triggerIndex_ = findSoftTrigger(acq.TriggerPosition, level, slope, expanded_[k]);
            cutAtTrigger(acq.TriggerPosition, triggerIndex_, expanded_[1 - k]);
            shown_.RecordLength = static_cast<uint16_t>(RecordLength::Record10K);
        }
        sduScreenWindow(&shown_, &first_, &count_);
        for (int c = 0; c < 2; ++c) {
            decimate(shown_, display_[c], expanded_[c]);
            for (uint32_t n = 0; n < SDK_ROLL_LENGTH; ++n)
                xy_[c][n] =
                    expanded_[c][first_ + static_cast<std::size_t>(uint64_t(n) * (count_ - 1) /
                                                                   (SDK_ROLL_LENGTH - 1))];
        }
    }

    /** The expanded record of a channel (0 or 1): expandedEntries() of it count. */
    Span<const uint16_t> expanded(int channel) const {
        return Span<const uint16_t>(expanded_[channel]).first(expandedEntries());
    }
    /** Entries of the expanded records (10240 after the software trigger). */
    std::size_t expandedEntries() const {
        return softTrigger_ ? SDK_RECORD_10K : sduRecordEntries(&shown_, SDU_EXPANDED_RECORD);
    }
    /** The 500 display codes of a channel. */
    Span<const uint16_t> display(int channel) const { return display_[channel]; }
    /** The 501 XY points of a channel, across the screen window. */
    Span<const uint16_t> xy(int channel) const { return xy_[channel]; }
    /** The settings the screen shows the records with (RecordLength 10 after
     *  the software trigger). */
    const AcquisitionSettings &shown() const { return shown_; }
    /** Whether the software trigger aligned this frame. */
    bool softTriggered() const { return softTrigger_; }
    /** The crossing's index in the record, when softTriggered(). */
    uint16_t softTriggerIndex() const { return triggerIndex_; }
    /** The first expanded entry the screen shows (sduScreenWindow()). */
    uint32_t windowFirst() const { return first_; }
    /** The number of expanded entries the screen shows. */
    uint32_t windowCount() const { return count_; }

    /** The whole expanded record of a channel, with volts and seconds. */
    RecordView record(int channel) const {
        if (!softTrigger_)
            return RecordView(expanded(channel), shown_, RecordKind::Expanded, voltage_[channel],
                              position_[channel]);
        // The window's trigger sample lies where a 10K record's does.
        AcquisitionSettings tenK = shown_;
        tenK.TimeBase = 11;
        return RecordView(expanded(channel), interval_,
                          static_cast<double>(sduTriggerIndex(&tenK, SDU_RAW_RECORD)),
                          voltage_[channel], position_[channel]);
    }
    /** What the screen shows of a channel: the window of record() that the
     *  display record decimates, which the demo and the examples measure. */
    RecordView screen(int channel) const { return record(channel).window(first_, count_); }
    /** The display record of a channel, with volts and seconds. */
    RecordView displayRecord(int channel) const {
        return RecordView(display(channel), shown_, RecordKind::Display, voltage_[channel],
                          position_[channel]);
    }

    /** Draws the grid and the traces (or XY) on a drawing target. */
    void draw(SdkDeviceContext dc, const PanelRect &panel, const DrawOptions &options = {}) const {
        detail::drawScreen(dc, panel, options, {display(0), display(1)}, {xy(0), xy(1)});
    }

  private:
    std::array<std::vector<uint16_t>, 2> expanded_;
    std::array<std::array<uint16_t, SDK_DISPLAY_LENGTH>, 2> display_{};
    std::array<std::array<uint16_t, SDK_ROLL_LENGTH>, 2> xy_{};
    AcquisitionSettings shown_{};
    double interval_ = 0;
    std::array<uint16_t, 2> voltage_{}, position_{};
    uint32_t first_ = 0, count_ = 0;
    uint16_t triggerIndex_ = 0;
    bool softTrigger_ = false;
};

// -------------------------------------------------------------- instrument

/** How a capture ended. */
enum class CaptureStatus {
    Triggered, /**< a record triggered by the signal */
    Forced,    /**< a record auto sweep may have forced (past sduAutoSweepLimit()) */
    Timeout,   /**< none within the timeout; the instrument still answers */
    Gone       /**< none within the timeout, and the instrument no longer answers */
};

/** The outcome of Instrument::poll() or capture(). */
struct Capture {
    CaptureStatus status = CaptureStatus::Timeout; /**< how it ended */
    /** sdGetData()'s result on the reading poll: in alternate mode the channel
     *  the record was triggered on (0 channel 1, 1 channel 2). */
    uint16_t result = 0;
    /** Empty polls in auto sweep since the last read, counted for the whole
     *  program as the library counts them (it forces a trigger past
     *  sduAutoSweepLimit()); polls that find a capture still recording count
     *  here but not in the library, so the count can overestimate. */
    uint32_t emptyPolls = 0;
    /** Whether a record was delivered (triggered or forced). */
    bool delivered() const {
        return status == CaptureStatus::Triggered || status == CaptureStatus::Forced;
    }
    /** Whether a record was delivered. */
    explicit operator bool() const { return delivered(); }
    /** Throws Error (Timeout or InstrumentGone) when no record was delivered. */
    void check() const {
        if (status == CaptureStatus::Timeout)
            throw Error(Error::Code::Timeout, "sdGetData", "no record within the timeout");
        if (status == CaptureStatus::Gone)
            throw Error(Error::Code::InstrumentGone, "sdSearchDevice", "the instrument is gone");
    }
};

/** How Instrument::capture() polls. */
struct CaptureOptions {
    std::chrono::steady_clock::duration timeout = std::chrono::seconds(5); /**< give up after */
    std::chrono::steady_clock::duration pause =
        std::chrono::milliseconds(1); /**< between empty polls */
    bool singleArmed = false;         /**< single sweep: re-arm on every empty poll */
};

/** What sdAutoset() chose, and the rule that applies it. */
struct AutosetResult {
    AutosetSettings choice{};     /**< the record sdAutoset() filled */
    OffsetSettings offsets{};     /**< the offsets it wrote */
    AcquisitionSettings trials{}; /**< the acquisition settings its last trial left */
    /** Whether a channel showed a signal. */
    bool hasSignal(int channel) const {
        return (channel == 0 ? choice.Ch1Enabled : choice.Ch2Enabled) != 0;
    }
    /**
     * A setting with the choice applied by the kit's rule: the voltage ranges
     * and the positions autoset wrote, and the trigger channel's time base
     * (sduAutosetTimeBase()); everything else, the trigger source, position and
     * record length among it, stays as `s` has it.
     */
    Settings applyTo(Settings s) const {
        s.channels[0].range = VoltsPerDivision::fromCode(choice.Ch1Voltage);
        s.channels[1].range = VoltsPerDivision::fromCode(choice.Ch2Voltage);
        s.channels[0].position = Position::fromCode(offsets.Ch1Position);
        s.channels[1].position = Position::fromCode(offsets.Ch2Position);
        s.timeBase = TimeBase::fromIndex(
            sduAutosetTimeBase(&choice, static_cast<uint16_t>(s.trigger.source)));
        return s;
    }
};

/**
 * An instrument, found and opened when constructed: sdSearchDevice() and
 * sdInitLevelRange(). It keeps the setting last applied and its records, and
 * polls with them. Moveable, not copyable; the C interface has nothing to
 * close, so destruction sends nothing.
 */
class Instrument {
  public:
    /** Finds and opens device `device`; throws Error (NoInstrument) when
     *  sdSearchDevice() does not answer 1. */
    explicit Instrument(uint32_t device = 0) : device_(device), records_(settings_.toRecords()) {
        if (sdSearchDevice(device) != 1)
            throw Error(Error::Code::NoInstrument, "sdSearchDevice",
                        "no instrument found (device " + std::to_string(device) + ")");
        sdInitLevelRange(device);
    }
    Instrument(const Instrument &) = delete;
    Instrument &operator=(const Instrument &) = delete;
    /** Takes over another Instrument's device and setting (a Roll of the
     *  other one must not outlive it). */
    Instrument(Instrument &&) = default;
    /** Takes over another Instrument's device and setting. */
    Instrument &operator=(Instrument &&) = default;
    /** The device number. */
    uint32_t device() const { return device_; }
    /** Whether the instrument answers now (sdSearchDevice() afresh). */
    bool present() const { return sdSearchDevice(device_) == 1; }
    /** The instrument's level table of `count` levels (sdGetChannelLevel());
     *  throws Error (CallFailed) when the call fails. */
    std::vector<uint16_t> levelTable(uint16_t count) const {
        std::vector<uint16_t> levels(count);
        if (count && !sdGetChannelLevel(device_, levels.data(), count))
            throw Error(Error::Code::CallFailed, "sdGetChannelLevel", "no level table");
        return levels;
    }

    /** Sends a whole setting in the library's order (applyRecords()) and keeps it. */
    void apply(const Settings &s) {
        settings_ = s;
        records_ = s.toRecords();
        applyRecords(device_, records_);
    }
    /** The setting last applied (the default setting before any). */
    const Settings &settings() const { return settings_; }
    /** The records the instrument polls with. In alternate mode each read
     *  writes the trigger source and channel mode it switched to here. */
    const Records &records() const { return records_; }

    /**
     * One poll (sdGetData()) into both channels' buffers, each at least the
     * raw record's length. A record was delivered when the poll overwrote
     * entry 0 of channel 1, which it sets to 0xFFFF first (a read writes codes
     * 0..255 only); it was forced when auto sweep had passed its limit of
     * empty polls before it (sduAutoSweepLimit()). No exception, no allocation.
     * @return Triggered or Forced after a read, Timeout for a poll that read nothing.
     */
    Capture poll(Span<uint16_t> ch1, Span<uint16_t> ch2, bool singleArmed = false) {
        const std::size_t n = sduRecordEntries(&records_.acquisition, SDU_RAW_RECORD);
        detail::requireEntries("sdGetData", ch1, n);
        detail::requireEntries("sdGetData", ch2, n);
        Capture c;
        ch1[0] = kUnread;
        c.result = sdGetData(device_, records_.voltage[0], records_.voltage[1], ch1.data(),
                             ch2.data(), &records_.acquisition, &records_.trigger,
                             &records_.offsets, 0, singleArmed ? 1 : 0);
        const bool autoSweep = records_.trigger.TriggerSweep == static_cast<uint16_t>(Sweep::Auto);
        uint32_t &empty = emptyAutoPolls();
        c.emptyPolls = empty;
        if (ch1[0] == kUnread) {
            if (autoSweep) ++empty;
            c.status = CaptureStatus::Timeout;
            return c;
        }
        const bool forced = autoSweep && empty > sduAutoSweepLimit(&records_.acquisition);
        c.status = forced ? CaptureStatus::Forced : CaptureStatus::Triggered;
        empty = 0;
        return c;
    }
    /** poll() into RawRecords. */
    Capture poll(RawRecords &raw, bool singleArmed = false) {
        return poll(raw[0], raw[1], singleArmed);
    }

    /**
     * Polls until a record is delivered or the timeout passes, pausing
     * between empty polls. After the timeout a fresh sdSearchDevice() tells a
     * timeout (the instrument answers: in normal or single sweep no trigger
     * came) from a vanished instrument.
     */
    Capture capture(Span<uint16_t> ch1, Span<uint16_t> ch2, const CaptureOptions &options = {}) {
        const auto start = std::chrono::steady_clock::now();
        for (;;) {
            Capture c = poll(ch1, ch2, options.singleArmed);
            if (c.delivered()) return c;
            if (std::chrono::steady_clock::now() - start > options.timeout) {
                c.status = present() ? CaptureStatus::Timeout : CaptureStatus::Gone;
                c.emptyPolls = emptyAutoPolls();
                return c;
            }
            if (options.pause.count() > 0) std::this_thread::sleep_for(options.pause);
        }
    }
    /** capture() into RawRecords. */
    Capture capture(RawRecords &raw, const CaptureOptions &options = {}) {
        return capture(raw[0], raw[1], options);
    }
    /** capture() into RawRecords with a timeout. */
    Capture capture(RawRecords &raw, std::chrono::steady_clock::duration timeout) {
        CaptureOptions o;
        o.timeout = timeout;
        return capture(raw[0], raw[1], o);
    }

    /**
     * Runs sdAutoset() from the setting last applied (its trigger record, its
     * record length, its channels' enabled flags and grounded couplings).
     * Blocks for its trials. Throws Error (CallFailed) when sdAutoset() has no
     * working storage. Apply the result with AutosetResult::applyTo() and
     * apply(), or autosetAndApply().
     */
    AutosetResult autoset() { return autoset(settings_); }
    /** autoset() from a setting not applied: its records go to sdAutoset() alone. */
    AutosetResult autoset(const Settings &from) {
        AutosetResult r;
        Records trial = from.toRecords();
        r.choice = AutosetSettings{0,
                                   0,
                                   0,
                                   0,
                                   0,
                                   grounded(from, 0),
                                   grounded(from, 1),
                                   static_cast<uint16_t>(from.channels[0].enabled),
                                   static_cast<uint16_t>(from.channels[1].enabled)};
        if (!sdAutoset(device_, &trial.acquisition, &r.choice, &trial.trigger, &trial.offsets, 0))
            throw Error(Error::Code::CallFailed, "sdAutoset", "no working storage");
        r.offsets = trial.offsets;
        r.trials = trial.acquisition;
        return r;
    }
    /** autoset(), then apply() of its result by the kit's rule. */
    AutosetResult autosetAndApply() { return autosetAndApply(settings_); }
    /** autoset(from), then apply() of `from` with the result applied. */
    AutosetResult autosetAndApply(const Settings &from) {
        const AutosetResult r = autoset(from);
        apply(r.applyTo(from));
        return r;
    }

    /** sdForceTrigger(). */
    void forceTrigger() const { sdForceTrigger(device_); }
    /** sdCaptureStart(). */
    void startCapture() const { sdCaptureStart(device_); }
    /** sdTriggerEnabled(). */
    void enableTrigger() const { sdTriggerEnabled(device_); }

  private:
    friend class Roll; // polls with the same records
    static constexpr uint16_t kUnread = 0xFFFF;
    static uint16_t grounded(const Settings &s, int c) {
        return static_cast<uint16_t>(s.channels[c].coupling == Coupling::Ground);
    }
    // The empty auto-sweep polls since the last read, counted as the
    // library's own count is: once for the program, whichever instrument.
    static uint32_t &emptyAutoPolls() {
        static uint32_t count = 0;
        return count;
    }
    uint32_t device_;
    Settings settings_;
    Records records_;
};

// -------------------------------------------------------------------- roll

/**
 * Roll mode as a session: sdGetScrollData() called with its RollTiming and
 * two 501-entry roll records, on a clock in seconds (the steady clock times
 * a factor, or the caller's). One step every DivisionTime x 0.02; index 500
 * is the newest entry. Its buffers are made once; step() allocates nothing.
 */
class Roll {
  public:
    /**
     * Rolls with the instrument's setting (its time base sets the pace).
     * @param instrument  polled by step(); it outlives the Roll.
     * @param clockFactor the steady clock runs this many times faster (for a
     *                    simulated instrument that does).
     */
    explicit Roll(Instrument &instrument, double clockFactor = 1)
        : instrument_(instrument), clockFactor_(clockFactor),
          start_(std::chrono::steady_clock::now()) {
        timing_ = {0, instrument.settings().timeBase.secondsPerDivision(), 0, 0};
    }
    /** The next step() restarts the clock, and the roll records are cleared. */
    void restart() {
        timing_ = {0, instrument_.settings().timeBase.secondsPerDivision(), 0, 0};
        for (auto &r : roll_)
            r.fill(0);
    }
    /** Seconds between two roll entries: DivisionTime x 0.02. */
    double pace() const { return timing_.DivisionTime * 0.02; }
    /** The roll clock as the library keeps it. */
    const RollTiming &timing() const { return timing_; }
    /** Seconds on the steady clock since the Roll began, times the clock factor. */
    double now() const {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count() *
               clockFactor_;
    }
    /** One call of sdGetScrollData() at `now` seconds; true when it took a step. */
    bool step(double now) {
        const bool running = timing_.Started == 1.0;
        const double before = timing_.LastStepTime;
        timing_.CurrentTime = now;
        Records &r = instrument_.records_;
        const Settings &s = instrument_.settings();
        sdGetScrollData(instrument_.device(), &r.acquisition, &r.offsets, &timing_, 0, 0,
                        raw_[0].data(), raw_[1].data(), roll_[0].data(), roll_[1].data(), 0,
                        s.channels[0].coupling == Coupling::Ground,
                        s.channels[1].coupling == Coupling::Ground);
        return running && timing_.LastStepTime != before;
    }
    /** step() at now(). */
    bool step() { return step(now()); }

    /** The 501-entry roll record of a channel. */
    Span<const uint16_t> record(int channel) const { return roll_[channel]; }
    /** The newest 500 entries of a channel: its trace (no copy). */
    Span<const uint16_t> display(int channel) const {
        return Span<const uint16_t>(roll_[channel]).subspan(1, SDK_DISPLAY_LENGTH);
    }
    /** The roll record of a channel with volts and seconds (entry 500 at 0 s). */
    RecordView view(int channel) const {
        const Records &r = instrument_.records();
        return RecordView(record(channel), pace(), SDK_ROLL_LENGTH - 1, r.voltage[channel],
                          channel == 0 ? r.offsets.Ch1Position : r.offsets.Ch2Position);
    }
    /** Draws the grid and the roll records as traces (or XY). */
    void draw(SdkDeviceContext dc, const PanelRect &panel, const DrawOptions &options = {}) const {
        detail::drawScreen(dc, panel, options, {display(0), display(1)}, {record(0), record(1)});
    }

  private:
    Instrument &instrument_;
    double clockFactor_;
    std::chrono::steady_clock::time_point start_;
    RollTiming timing_{};
    RawRecords raw_;
    std::array<std::array<uint16_t, SDK_ROLL_LENGTH>, 2> roll_{};
};

// --------------------------------------------------------------- simulator

/**
 * The simulated instrument's controls (DSOVESKUSB_sim.h), found at run time
 * in the driver library the SDK loaded: on another driver find() gives
 * nothing and a program runs on without them.
 */
class Simulator {
  public:
    /** The controls of the driver loaded, or nullopt when it has none. */
    static std::optional<Simulator> find() {
        Simulator s;
        s.configure_ = entry<decltype(&::simConfigure)>("simConfigure");
        s.lastError_ = entry<decltype(&::simLastError)>("simLastError");
        s.reset_ = entry<decltype(&::simReset)>("simReset");
        s.setSignal_ = entry<decltype(&::simSetSignal)>("simSetSignal");
        s.getSignal_ = entry<decltype(&::simGetSignal)>("simGetSignal");
        s.setPresent_ = entry<decltype(&::simSetPresent)>("simSetPresent");
        s.setNoTrigger_ = entry<decltype(&::simSetNoTrigger)>("simSetNoTrigger");
        s.vanish_ = entry<decltype(&::simVanishAfterReads)>("simVanishAfterReads");
        s.setInstant_ = entry<decltype(&::simSetInstant)>("simSetInstant");
        s.getStatus_ = entry<decltype(&::simGetStatus)>("simGetStatus");
        s.setDuty_ = entry<decltype(&::simSetDuty)>("simSetDuty");
        s.getDuty_ = entry<decltype(&::simGetDuty)>("simGetDuty");
        if (!(s.configure_ && s.lastError_ && s.reset_ && s.setSignal_ && s.getSignal_ &&
              s.setPresent_ && s.setNoTrigger_ && s.vanish_ && s.setInstant_ && s.getStatus_))
            return std::nullopt;
        return s;
    }
    /** Applies a description in the simulator's grammar (simConfigure());
     *  throws Error (Simulator) with the simulator's reason when refused. */
    void configure(const std::string &description) const {
        if (configure_(description.c_str()) != 1)
            throw Error(Error::Code::Simulator, "simConfigure", lastError_());
    }
    /** Back to the simulator's defaults (simReset()). */
    void reset() const { reset_(); }
    /** A channel's (1 or 2) generator. */
    SimSignal signal(uint32_t device, int channel) const {
        SimSignal s{};
        check(getSignal_(device, channel, &s), "simGetSignal");
        return s;
    }
    /** Sets a channel's (1 or 2) generator. */
    void setSignal(uint32_t device, int channel, const SimSignal &signal) const {
        check(setSignal_(device, channel, &signal), "simSetSignal");
    }
    /** A channel's (1 or 2) square-wave duty cycle in percent (simGetDuty());
     *  throws Error (Simulator) on a driver without it. */
    double duty(uint32_t device, int channel) const {
        double percent = 0;
        check(getDuty_ ? getDuty_(device, channel, &percent) : 0, "simGetDuty");
        return percent;
    }
    /** Sets it, above 0 and below 100 (simSetDuty()). */
    void setDuty(uint32_t device, int channel, double percent) const {
        check(setDuty_ ? setDuty_(device, channel, percent) : 0, "simSetDuty");
    }
    /** Makes a device vanish (false) or plugs it back in. */
    void setPresent(uint32_t device, bool present) const {
        check(setPresent_(device, present), "simSetPresent");
    }
    /** The trigger level never fires (forced triggers still do). */
    void setNoTrigger(uint32_t device, bool noTrigger) const {
        check(setNoTrigger_(device, noTrigger), "simSetNoTrigger");
    }
    /** The device vanishes right after its next `reads` reads (0 cancels). */
    void vanishAfterReads(uint32_t device, uint32_t reads) const {
        check(vanish_(device, reads), "simVanishAfterReads");
    }
    /** Instant captures (true) or real time. */
    void setInstant(bool instant) const { check(setInstant_(instant), "simSetInstant"); }
    /** What the device holds now. */
    SimStatus status(uint32_t device) const {
        SimStatus s{};
        check(getStatus_(device, &s), "simGetStatus");
        return s;
    }

  private:
    Simulator() = default;
    static void check(int result, const char *call) {
        if (result != 1) throw Error(Error::Code::Simulator, call, "refused");
    }
    // The driver library is loaded with the SDK, before main runs.
    template <typename Function> static Function entry(const char *name) {
#if defined(_WIN32)
        HMODULE driver = GetModuleHandleA("DSOVESKUSB.dll");
        if (!driver) return nullptr;
        return reinterpret_cast<Function>(
            reinterpret_cast<void (*)(void)>(GetProcAddress(driver, name)));
#else
        void *symbol = dlsym(RTLD_DEFAULT, name);
        Function f = nullptr;
        static_assert(sizeof f == sizeof symbol, "function and object pointers differ in size");
        std::memcpy(&f, &symbol, sizeof f);
        return f;
#endif
    }
    decltype(&::simConfigure) configure_ = nullptr;
    decltype(&::simLastError) lastError_ = nullptr;
    decltype(&::simReset) reset_ = nullptr;
    decltype(&::simSetSignal) setSignal_ = nullptr;
    decltype(&::simGetSignal) getSignal_ = nullptr;
    decltype(&::simSetPresent) setPresent_ = nullptr;
    decltype(&::simSetNoTrigger) setNoTrigger_ = nullptr;
    decltype(&::simVanishAfterReads) vanish_ = nullptr;
    decltype(&::simSetInstant) setInstant_ = nullptr;
    decltype(&::simGetStatus) getStatus_ = nullptr;
    decltype(&::simSetDuty) setDuty_ = nullptr; // optional: older simulators lack them
    decltype(&::simGetDuty) getDuty_ = nullptr;
};

} // namespace sdkveskdll

#endif // SDKVESKDLL_HPP
