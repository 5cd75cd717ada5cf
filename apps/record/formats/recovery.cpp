#include "format_writers.h"

namespace record {

bool recoverRecording(const std::string &path, Recovered &recovered, std::string &error) {
    const std::optional<Format> format = formatForPath(path);
    if (format != Format::SigrokSession && format != Format::NumPy) {
        error = "only a sigrok session (.sr) or NumPy archive (.npz) needs finishing after a "
                "crash; CSV, WAV and HDF5 files stay readable as they are";
        return false;
    }
    auto file = OutputFile::openExisting(path, error);
    if (!file) return false;
    // Whether the archive held roll samples, which it tells by its entries'
    // names (a sigrok session does not: its chunks count as records).
    RecordingInfo info;
    {
        ZipArchive peek(*file, 0);
        peek.scanWhole([&info](const ZipEntry &entry) {
            if (entry.name.compare(0, 5, "roll_") == 0) info.acquisition = Acquisition::Roll;
        });
    }
    auto writer = *format == Format::SigrokSession ? resumeSigrokSession(info, std::move(file))
                                                   : resumeNumPy(info, std::move(file));
    if (!writer->takeWholeGroups(error)) return false;
    const bool finished = writer->finish();
    recovered.records = writer->records();
    recovered.samples = writer->samples();
    if (!finished) error = writer->error();
    return finished;
}

} // namespace record
