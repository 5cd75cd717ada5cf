// The writer of each format, behind openRecording(). Tests reach the limits
// that real recordings meet only past gigabytes through FormatOptions.
#pragma once

#include "output_file.h"
#include "recording_writer.h"
#include "zip_recording.h"

#include <cstdint>
#include <memory>
#include <string>

namespace record {

// The most data a WAV file's 32-bit sizes describe after its header.
constexpr uint64_t kWavDataLimit = 0xFFFFFFFFull - 50;

struct FormatOptions {
    OpenOptions open;
    bool forceZip64 = false; // zip records as past 4 GiB (.sr, .npz)
    uint64_t wavDataLimit = kWavDataLimit;
};

std::unique_ptr<RecordingWriter> openFormat(const std::string &path, Format format,
                                            const RecordingInfo &info, const FormatOptions &options,
                                            std::string &error);

std::unique_ptr<RecordingWriter> openCsv(const std::string &path, const RecordingInfo &info,
                                         const FormatOptions &options, std::string &error);
std::unique_ptr<RecordingWriter> openWav(const std::string &path, const RecordingInfo &info,
                                         const FormatOptions &options, std::string &error);
std::unique_ptr<RecordingWriter> openSigrokSession(const std::string &path,
                                                   const RecordingInfo &info,
                                                   const FormatOptions &options,
                                                   std::string &error);
std::unique_ptr<RecordingWriter> openNumPy(const std::string &path, const RecordingInfo &info,
                                           const FormatOptions &options, std::string &error);
// The zip formats' writers around an existing file, to finish one a crash
// cut off (takeWholeGroups(), then finish()).
std::unique_ptr<ZipRecording> resumeSigrokSession(const RecordingInfo &info,
                                                  std::unique_ptr<OutputFile> file);
std::unique_ptr<ZipRecording> resumeNumPy(const RecordingInfo &info,
                                          std::unique_ptr<OutputFile> file);
#if !defined(_WIN32)
std::unique_ptr<RecordingWriter> openHdf5(const std::string &path, const RecordingInfo &info,
                                          const FormatOptions &options, std::string &error);
#endif

} // namespace record
