#include "output_file.h"

namespace record {

OutputFile::OutputFile(std::string path, std::string temporary, bool overwrite, Handle handle)
    : path_(std::move(path)), temporary_(std::move(temporary)), overwrite_(overwrite),
      handle_(handle) {}

OutputFile::~OutputFile() { close(); }

std::unique_ptr<OutputFile> OutputFile::create(const std::string &path, bool overwrite,
                                               std::string &error) {
    if (!output_path::check(path, overwrite, error)) return nullptr;
    for (int attempt = 0; attempt < 100; ++attempt) {
        Creation creation;
        std::string reason;
        auto file = createExclusive(path, output_path::temporaryName(path, attempt), overwrite,
                                    creation, reason);
        switch (creation) {
        case Creation::Made:
            return file;
        case Creation::Taken:
            continue;
        case Creation::Failed:
            error = output_path::failure(path, reason);
            return nullptr;
        }
    }
    error = output_path::failure(path, "no free temporary name beside it");
    return nullptr;
}

bool OutputFile::publish() {
    if (published_) return true;
    if (!output_path::publish(temporary_, path_, overwrite_, error_)) return false;
    published_ = true;
    return true;
}

} // namespace record
