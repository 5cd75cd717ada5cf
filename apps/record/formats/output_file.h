// The file a writer streams into: made under a temporary name beside its
// path, given the path once the writer's header is in it, written at
// explicit offsets and read back where a format needs to (the zip directory).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace record {

namespace output_path {

// Whether `path` may become the recording: a new name in an existing
// folder, or with `overwrite` an existing regular file. A link, a folder, a
// FIFO or a device is refused whatever `overwrite` says.
bool check(const std::string &path, bool overwrite, std::string &error);
// The `attempt`th temporary name beside `path` (process id and attempt).
std::string temporaryName(const std::string &path, int attempt);
// Gives `temporary` the name `path`: atomically replacing the regular file
// there (whose mode it takes) with `overwrite`, and refusing to replace
// anything without it.
bool publish(const std::string &temporary, const std::string &path, bool overwrite,
             std::string &error);
void discard(const std::string &temporary);
// "cannot write PATH: REASON".
std::string failure(const std::string &path, const std::string &reason);

} // namespace output_path

class OutputFile {
  public:
    // Creates the temporary file for `path` (check() first); nothing with
    // `error` set on failure.
    static std::unique_ptr<OutputFile> create(const std::string &path, bool overwrite,
                                              std::string &error);
    // Opens the existing regular file `path` to finish it (never through a
    // link); its size is the file's.
    static std::unique_ptr<OutputFile> openExisting(const std::string &path, std::string &error);
    ~OutputFile();
    OutputFile(const OutputFile &) = delete;
    OutputFile &operator=(const OutputFile &) = delete;

    // Each returns false on a failure, with error() saying why; a short write
    // is retried until all is written or the system refuses.
    bool write(uint64_t offset, const void *data, size_t bytes);
    bool append(const void *data, size_t bytes) { return write(size_, data, bytes); }
    bool read(uint64_t offset, void *data, size_t bytes);
    bool truncate(uint64_t size);
    bool publish();
    bool close();

    uint64_t size() const { return size_; }
    const std::string &path() const { return path_; }
    const std::string &error() const { return error_; }
    // Whether the last failure was a full disk or a size limit, which a
    // format may answer by dropping what did not fit.
    bool outOfSpace() const { return outOfSpace_; }

  private:
    // The system's handle of the open file: a descriptor, or a Windows HANDLE.
    using Handle = intptr_t;
    static constexpr Handle kClosed = -1;
    enum class Creation { Made, Taken, Failed };
    // The file for `path` made exclusively at `name` (whatever holds the
    // name, a link included, is Taken); the system's reason when it Failed.
    static std::unique_ptr<OutputFile> createExclusive(const std::string &path,
                                                       const std::string &name, bool overwrite,
                                                       Creation &creation, std::string &reason);
    OutputFile(std::string path, std::string temporary, bool overwrite, Handle handle);
    bool failed(int code);

    std::string path_, temporary_;
    bool overwrite_;
    Handle handle_;
    uint64_t size_ = 0;
    std::string error_;
    bool outOfSpace_ = false;
    bool published_ = false;
};

} // namespace record
