// The writers' contract that no reader shows: what they refuse, what a
// failure leaves them saying, the output path's safety and flat memory.
// check_formats.py reads the files back with other people's tools.
#include "format_writers.h"
#include "heap_census.h"
#include "output_file.h"
#include "synthetic_recording.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#if !defined(_WIN32)
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace record {
namespace {

namespace fs = std::filesystem;

std::vector<Format> writtenFormats() {
    std::vector<Format> formats;
    for (Format format :
         {Format::SigrokSession, Format::Wav, Format::Hdf5, Format::Csv, Format::NumPy})
        if (formatAvailable(format)) formats.push_back(format);
    return formats;
}

std::string contentOf(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void putFile(const fs::path &path, const std::string &content) {
    std::ofstream(path, std::ios::binary) << content;
}

class RecordFormats : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto *test = ::testing::UnitTest::GetInstance()->current_test_info();
        folder_ = fs::current_path() / "record_formats_test" / test->name();
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(folder_, ec);
    }

    std::string pathFor(Format format, const std::string &stem = "recording") const {
        return (folder_ / (stem + formatExtension(format))).u8string();
    }

    std::unique_ptr<RecordingWriter> open(Format format, const std::string &path,
                                          const RecordingInfo &info, bool overwrite,
                                          std::string &error) const {
        FormatOptions options;
        options.open.overwrite = overwrite;
        return openFormat(path, format, info, options, error);
    }

    fs::path folder_;
    synthetic::Source source_{64, false};
};

TEST_F(RecordFormats, AnExistingFileIsReplacedOnlyWhenAsked) {
    for (Format format : writtenFormats()) {
        SCOPED_TRACE(formatName(format));
        const std::string path = pathFor(format);
        putFile(path, "old");
#if !defined(_WIN32)
        chmod(path.c_str(), 0640);
#endif
        std::string error;
        EXPECT_EQ(open(format, path, synthetic::info(false), false, error), nullptr);
        EXPECT_NE(error.find("it exists"), std::string::npos) << error;
        EXPECT_EQ(contentOf(path), "old");

        auto writer = open(format, path, synthetic::info(false), true, error);
        ASSERT_NE(writer, nullptr) << error;
        EXPECT_TRUE(writer->appendRecord(source_.record(0)));
        EXPECT_TRUE(writer->finish()) << writer->error();
        EXPECT_NE(contentOf(path), "old");
#if !defined(_WIN32)
        struct stat status {};
        ASSERT_EQ(stat(path.c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 0777, 0640u);
#endif
        for (const auto &entry : fs::directory_iterator(folder_))
            EXPECT_EQ(entry.path().u8string(), path) << "a temporary file stayed";
        fs::remove(path);
    }
}

TEST_F(RecordFormats, AMissingFolderIsNamed) {
    for (Format format : writtenFormats()) {
        std::string error;
        const std::string path = (folder_ / "none" / "x").u8string() + formatExtension(format);
        EXPECT_EQ(open(format, path, synthetic::info(false), true, error), nullptr);
        EXPECT_NE(error.find("there is no folder"), std::string::npos) << error;
    }
}

#if !defined(_WIN32)
TEST_F(RecordFormats, WhatIsNotARegularFileIsLeftAlone) {
    const fs::path target = folder_ / "target";
    putFile(target, "kept");
    for (Format format : writtenFormats()) {
        SCOPED_TRACE(formatName(format));
        const fs::path link = pathFor(format, "link"), fifo = pathFor(format, "fifo");
        fs::create_symlink(target, link);
        ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
        for (const fs::path &path : {link, fifo, fs::path("/dev/null")}) {
            std::string error;
            EXPECT_EQ(open(format, path.u8string(), synthetic::info(false), true, error), nullptr);
            EXPECT_NE(error.find("will not write"), std::string::npos) << error;
        }
        EXPECT_TRUE(fs::is_symlink(link));
        EXPECT_TRUE(fs::is_fifo(fifo));
    }
    EXPECT_EQ(contentOf(target), "kept");
}

// The temporary names are known to whoever knows the process id: links
// planted there must not be followed.
TEST_F(RecordFormats, LinksPlantedAtTheTemporaryNamesAreNotFollowed) {
    const fs::path target = folder_ / "target";
    putFile(target, "kept");
    for (Format format : writtenFormats()) {
        SCOPED_TRACE(formatName(format));
        const std::string path = pathFor(format);
        for (int attempt = 0; attempt < 2; ++attempt)
            fs::create_symlink(target, output_path::temporaryName(path, attempt));
        std::string error;
        auto writer = open(format, path, synthetic::info(false), false, error);
        ASSERT_NE(writer, nullptr) << error;
        EXPECT_TRUE(writer->appendRecord(source_.record(0)));
        EXPECT_TRUE(writer->finish()) << writer->error();
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path)));
        EXPECT_TRUE(fs::is_symlink(output_path::temporaryName(path, 1)));
    }
    EXPECT_EQ(contentOf(target), "kept");
}
#endif

struct RateCase {
    const char *name;
    Format format;
    double interval;
    const char *refusal; // nullptr: opens
};

TEST_F(RecordFormats, FormatsOfOneSampleRateRefuseWhatTheyCannotHold) {
    const RateCase cases[] = {
        {"sr, 10 MHz", Format::SigrokSession, 1e-7, nullptr},
        {"sr, 250 GHz (4 ns/div expanded)", Format::SigrokSession, 4e-12, nullptr},
        {"sr, ratio 1.33", Format::SigrokSession, 1.33e-7, "whole number of hertz"},
        {"sr, no interval", Format::SigrokSession, 0.0, "needs the recording's sample interval"},
        {"wav, 5 kHz roll", Format::Wav, 10e-3 * 0.02, nullptr},
        {"wav, 250 GHz", Format::Wav, 4e-12, "beyond"},
        {"wav, ratio 1.33", Format::Wav, 1.33e-7, "whole number of hertz"},
        {"wav, NaN", Format::Wav, std::nan(""), "needs the recording's sample interval"},
        {"csv, ratio 1.33", Format::Csv, 1.33e-7, nullptr},
        {"npz, no interval", Format::NumPy, 0.0, nullptr},
    };
    int n = 0;
    for (const RateCase &c : cases) {
        SCOPED_TRACE(c.name);
        RecordingInfo info = synthetic::info(false);
        info.sampleInterval = c.interval;
        std::string error;
        const std::string path = pathFor(c.format, "case" + std::to_string(n++));
        auto writer = open(c.format, path, info, false, error);
        if (c.refusal) {
            EXPECT_EQ(writer, nullptr);
            EXPECT_NE(error.find(c.refusal), std::string::npos) << error;
            EXPECT_FALSE(fs::exists(path));
        } else {
            EXPECT_NE(writer, nullptr) << error;
        }
    }
}

TEST_F(RecordFormats, ARecordOfAnotherRateStopsAOneRateFile) {
    for (Format format : {Format::SigrokSession, Format::Wav}) {
        SCOPED_TRACE(formatName(format));
        std::string error;
        auto writer = open(format, pathFor(format), synthetic::info(false), false, error);
        ASSERT_NE(writer, nullptr) << error;
        EXPECT_TRUE(writer->appendRecord(source_.record(0)));
        TriggeredRecord slower = source_.record(1);
        slower.sampleInterval *= 2;
        EXPECT_FALSE(writer->appendRecord(slower));
        EXPECT_NE(writer->error().find("one sample rate"), std::string::npos) << writer->error();
        EXPECT_FALSE(writer->finish());
        EXPECT_EQ(writer->records(), 1u);
    }
}

struct MisuseCase {
    const char *name;
    const char *refusal;
    std::function<bool(RecordingWriter &, synthetic::Source &)> append;
};

TEST_F(RecordFormats, AMisuseIsRefusedAndStopsTheWriter) {
    const MisuseCase cases[] = {
        {"roll samples into triggered records", "in a recording of triggered records",
         [](RecordingWriter &w, synthetic::Source &) {
             synthetic::Source roll(8, true);
             return w.appendRoll(roll.run(0));
         }},
        {"no samples", "of 0 samples",
         [](RecordingWriter &w, synthetic::Source &s) {
             TriggeredRecord r = s.record(1);
             r.samples = 0;
             return w.appendRecord(r);
         }},
        {"more samples than an append takes", "per append",
         [](RecordingWriter &w, synthetic::Source &s) {
             TriggeredRecord r = s.record(1);
             r.samples = kMaxSamplesPerAppend + 1;
             return w.appendRecord(r);
         }},
        {"a missing channel", "without its samples",
         [](RecordingWriter &w, synthetic::Source &s) {
             TriggeredRecord r = s.record(1);
             r.volts[1] = nullptr;
             return w.appendRecord(r);
         }},
        {"no sample interval", "without a sample interval",
         [](RecordingWriter &w, synthetic::Source &s) {
             TriggeredRecord r = s.record(1);
             r.sampleInterval = std::nan("");
             return w.appendRecord(r);
         }},
    };
    for (Format format : writtenFormats())
        for (const MisuseCase &c : cases) {
            SCOPED_TRACE(std::string(formatName(format)) + ": " + c.name);
            std::string error;
            auto writer = open(format, pathFor(format), synthetic::info(false), true, error);
            ASSERT_NE(writer, nullptr) << error;
            ASSERT_TRUE(writer->appendRecord(source_.record(0)));
            EXPECT_FALSE(c.append(*writer, source_));
            EXPECT_NE(writer->error().find(c.refusal), std::string::npos) << writer->error();
            EXPECT_FALSE(writer->appendRecord(source_.record(2)));
            EXPECT_FALSE(writer->finish());
            EXPECT_EQ(writer->records(), 1u);
            EXPECT_FALSE(writer->appendRecord(source_.record(3)));
        }
}

TEST_F(RecordFormats, ChannelNamesThatWouldBreakAFileAreRefused) {
    for (const char *name : {"CH1\n[device 2]", "", "a=b", " CH1", "\"CH1\""}) {
        RecordingInfo info = synthetic::info(false);
        info.channelNames[0] = name;
        std::string error;
        EXPECT_EQ(open(Format::SigrokSession, pathFor(Format::SigrokSession), info, true, error),
                  nullptr)
            << name;
        EXPECT_NE(error.find("channel name"), std::string::npos) << error;
    }
}

// The zip formats write their directory at the end: a writer that goes
// away without finish() still writes it.
TEST_F(RecordFormats, AZipFormatLeftUnfinishedIsClosedValidly) {
    for (Format format : {Format::SigrokSession, Format::NumPy}) {
        const std::string path = pathFor(format);
        {
            std::string error;
            auto writer = open(format, path, synthetic::info(false), false, error);
            ASSERT_NE(writer, nullptr) << error;
            ASSERT_TRUE(writer->appendRecord(source_.record(0)));
        }
        const std::string content = contentOf(path);
        ASSERT_GT(content.size(), 22u);
        EXPECT_EQ(content.substr(content.size() - 22, 4), std::string("PK\x05\x06", 4));
    }
}

// What a crash leaves of a zip format: the entries up to some byte, no
// directory. Cut at every kind of place, the file is finished with its
// whole records; a whole file, another kind of file and a format that needs
// no finishing are refused and left as they were.
TEST_F(RecordFormats, AZipFormatCutOffIsFinishedWithItsWholeRecords) {
    for (Format format : {Format::SigrokSession, Format::NumPy}) {
        SCOPED_TRACE(formatName(format));
        const std::string path = pathFor(format);
        std::string error, cutOff;
        {
            auto writer = open(format, path, synthetic::info(false), false, error);
            ASSERT_NE(writer, nullptr) << error;
            std::vector<uint64_t> ends;
            for (uint64_t n = 0; n < 3; ++n) {
                ASSERT_TRUE(writer->appendRecord(source_.record(n)));
                ends.push_back(writer->bytes());
            }
            cutOff = contentOf(path); // as a crash leaves it: no directory yet
            struct Cut {
                uint64_t bytes, records;
            };
            const Cut cuts[] = {
                {ends[2], 3},     // after the last record
                {ends[1] + 1, 2}, // into the next record's first header
                {ends[2] - 1, 2}, // its last byte missing
                {(ends[0] + ends[1]) / 2, 1},
                {ends[0], 1},
            };
            for (const Cut &cut : cuts) {
                const std::string copy = pathFor(format, "copy");
                putFile(copy, cutOff.substr(0, cut.bytes));
                Recovered recovered;
                EXPECT_TRUE(recoverRecording(copy, recovered, error)) << error;
                EXPECT_EQ(recovered.records, cut.records) << "cut at " << cut.bytes;
                EXPECT_EQ(recovered.samples, cut.records * 64);
                const std::string finished = contentOf(copy);
                EXPECT_EQ(finished.substr(finished.size() - 22, 4), std::string("PK\x05\x06", 4));
                EXPECT_FALSE(recoverRecording(copy, recovered, error));
                EXPECT_NE(error.find("is whole"), std::string::npos) << error;
                EXPECT_EQ(contentOf(copy), finished);
            }
        }
        for (const char *foreign : {"", "not a zip at all", "PK\x03\x04 and then nothing"}) {
            putFile(path, foreign);
            Recovered recovered;
            EXPECT_FALSE(recoverRecording(path, recovered, error)) << foreign;
            EXPECT_EQ(contentOf(path), foreign);
        }
    }
    const std::string csv = pathFor(Format::Csv);
    putFile(csv, "time_s,ch1_V,ch2_V\n");
    Recovered recovered;
    std::string error;
    EXPECT_FALSE(recoverRecording(csv, recovered, error));
    EXPECT_NE(error.find("stay readable"), std::string::npos) << error;
}

// A writer holds a record or a bounded chunk, however long the recording:
// thousands of records more leave the heap where it was. HDF5 fills its
// caches and free lists in steps over the first ten thousand records (its
// total stays near 1.5 MB up to 100000): there the whole recording must stay
// within a bound that a kept copy of each record's samples would pass.
TEST_F(RecordFormats, MemoryStaysFlatOverALongRecording) {
    constexpr uint64_t kWarmedUp = 1000, kLong = 4000;
    constexpr size_t kSamples = 64; // 1 KiB of volts a record
    for (Format format : writtenFormats())
        for (bool roll : {false, true}) {
            SCOPED_TRACE(std::string(formatName(format)) + (roll ? ", roll" : ", triggered"));
            synthetic::Source source(kSamples, roll);
            std::string error;
            const int64_t opening = heap_census::now().bytes;
            auto writer = open(format, pathFor(format), synthetic::info(roll), true, error);
            ASSERT_NE(writer, nullptr) << error;
            const auto append = [&](uint64_t n) {
                return roll ? writer->appendRoll(source.run(n))
                            : writer->appendRecord(source.record(n));
            };
            uint64_t n = 0;
            for (; n < kWarmedUp; ++n)
                ASSERT_TRUE(append(n)) << writer->error();
            const int64_t warmedUp = heap_census::now().bytes;
            for (; n < kLong; ++n)
                ASSERT_TRUE(append(n)) << writer->error();
            const int64_t after = heap_census::now().bytes;
            if (format == Format::Hdf5)
                EXPECT_LT(after - opening, 2 * 1024 * 1024) << "bytes in use grew from " << opening;
            else
                EXPECT_LT(after - warmedUp, 16 * 1024) << "bytes in use grew from " << warmedUp;
            EXPECT_TRUE(writer->finish()) << writer->error();
        }
}

#if !defined(_WIN32)
// A file size limit (ulimit -f) makes writes fail as a full disk does, for
// any user: the writer says so, takes nothing more, and counts only what the
// file holds.
TEST_F(RecordFormats, AFailedWriteIsNeverReportedAsSuccess) {
    std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit saved {};
    getrlimit(RLIMIT_FSIZE, &saved);
    for (Format format : writtenFormats()) {
        SCOPED_TRACE(formatName(format));
        struct rlimit limit = saved;
        limit.rlim_cur = 200 * 1024;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
        std::string error;
        auto writer = open(format, pathFor(format), synthetic::info(false), true, error);
        ASSERT_NE(writer, nullptr) << error;
        uint64_t appended = 0;
        while (appended < 1000 && writer->appendRecord(source_.record(appended)))
            ++appended;
        const uint64_t sizeAtFailure = writer->bytes();
        EXPECT_GT(appended, 0u);
        EXPECT_LT(appended, 1000u);
        EXPECT_NE(writer->error().find("File too large"), std::string::npos) << writer->error();
        EXPECT_FALSE(writer->appendRecord(source_.record(appended)));
        EXPECT_EQ(writer->bytes(), sizeAtFailure);
        EXPECT_FALSE(writer->finish());
        setrlimit(RLIMIT_FSIZE, &saved);
        EXPECT_NE(writer->error().find("File too large"), std::string::npos) << writer->error();
        EXPECT_LE(writer->records(), appended);
        EXPECT_GT(writer->records(), 0u);
        EXPECT_LE(writer->bytes(), limit.rlim_cur);
    }
    std::signal(SIGXFSZ, SIG_DFL);
}
#endif

} // namespace
} // namespace record
