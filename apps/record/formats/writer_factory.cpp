#include "format_writers.h"
#include "sample_rate.h"

#include <cctype>
#include <filesystem>

namespace record {
namespace {

struct FormatEntry {
    Format format;
    const char *name;
    const char *extensions[2];
};

constexpr FormatEntry kFormats[] = {
    {Format::SigrokSession, "sr", {".sr", nullptr}}, {Format::Wav, "wav", {".wav", nullptr}},
    {Format::Hdf5, "hdf5", {".h5", ".hdf5"}},        {Format::Csv, "csv", {".csv", nullptr}},
    {Format::NumPy, "npz", {".npz", nullptr}},
};

std::string lowered(std::string text) {
    for (char &c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Channel names go into the INI text of the sigrok session and attributes
// of the others: plain printable characters only, nothing that ends a line
// or a key.
bool plainName(const std::string &name) {
    if (name.empty() || name.size() > 32) return false;
    for (const char c : name)
        if (c < 0x20 || c > 0x7e || c == '=' || c == '[' || c == ']' || c == '"' || c == '\'')
            return false;
    return name.front() != ' ' && name.back() != ' ';
}

} // namespace

std::optional<Format> formatForPath(const std::string &path) {
    const std::string extension = lowered(std::filesystem::u8path(path).extension().u8string());
    for (const FormatEntry &entry : kFormats)
        for (const char *candidate : entry.extensions)
            if (candidate && extension == candidate) return entry.format;
    return std::nullopt;
}

std::optional<Format> formatForName(const std::string &name) {
    const std::string wanted = lowered(name);
    for (const FormatEntry &entry : kFormats)
        if (wanted == entry.name || (entry.format == Format::Hdf5 && wanted == "h5"))
            return entry.format;
    return std::nullopt;
}

const char *formatName(Format format) {
    for (const FormatEntry &entry : kFormats)
        if (entry.format == format) return entry.name;
    return "?";
}

const char *formatExtension(Format format) {
    for (const FormatEntry &entry : kFormats)
        if (entry.format == format) return entry.extensions[0];
    return "";
}

bool formatAvailable(Format format) {
#if defined(_WIN32)
    return format != Format::Hdf5;
#else
    static_cast<void>(format);
    return true;
#endif
}

std::unique_ptr<RecordingWriter> openFormat(const std::string &path, Format format,
                                            const RecordingInfo &info, const FormatOptions &options,
                                            std::string &error) {
    for (const std::string &name : info.channelNames)
        if (!plainName(name)) {
            error = "a channel name of 1 to 32 printable characters, without = [ ] or quotes, "
                    "not \"" +
                    name + "\"";
            return nullptr;
        }
    switch (format) {
    case Format::SigrokSession:
        return openSigrokSession(path, info, options, error);
    case Format::Wav:
        return openWav(path, info, options, error);
    case Format::Csv:
        return openCsv(path, info, options, error);
    case Format::NumPy:
        return openNumPy(path, info, options, error);
    case Format::Hdf5:
#if defined(_WIN32)
        error = "this build writes no HDF5 (the native one does)";
        return nullptr;
#else
        return openHdf5(path, info, options, error);
#endif
    }
    error = "an unknown format";
    return nullptr;
}

bool intervalAccepted(Format format, double sampleInterval, std::string &problem) {
    if (format == Format::SigrokSession)
        return wholeRate(sampleInterval, kSigrokSessionMaxRate, "a sigrok session", problem) != 0;
    if (format == Format::Wav) return wholeRate(sampleInterval, kWavMaxRate, "WAV", problem) != 0;
    return true;
}

std::unique_ptr<RecordingWriter> openRecording(const std::string &path, Format format,
                                               const RecordingInfo &info,
                                               const OpenOptions &options, std::string &error) {
    FormatOptions formatOptions;
    formatOptions.open = options;
    return openFormat(path, format, info, formatOptions, error);
}

std::unique_ptr<RecordingWriter> openRecording(const std::string &path, const RecordingInfo &info,
                                               const OpenOptions &options, std::string &error) {
    const std::optional<Format> format = formatForPath(path);
    if (!format) {
        error = "cannot tell the format of " + path +
                " from its extension (.sr, .wav, .h5, .csv or .npz)";
        return nullptr;
    }
    return openRecording(path, *format, info, options, error);
}

} // namespace record
