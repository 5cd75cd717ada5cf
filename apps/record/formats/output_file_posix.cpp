#include "output_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace record {

namespace output_path {

bool publish(const std::string &temporary, const std::string &path, bool overwrite,
             std::string &error) {
    if (overwrite) {
        // What is at the path now, not what was there when the recording began.
        if (!check(path, true, error)) return false;
        struct stat existing {};
        if (lstat(path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode))
            chmod(temporary.c_str(), existing.st_mode & 07777);
        if (rename(temporary.c_str(), path.c_str()) == 0) return true;
    } else {
        if (renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0)
            return true;
        // A file system without the no-replace rename: a hard link refuses
        // an existing name just as well.
        if ((errno == EINVAL || errno == ENOSYS || errno == ENOTSUP) &&
            link(temporary.c_str(), path.c_str()) == 0) {
            unlink(temporary.c_str());
            return true;
        }
        if (errno == EEXIST) {
            error = "will not replace " + path + ": it appeared while the recording began";
            return false;
        }
    }
    error = failure(path, std::strerror(errno));
    return false;
}

} // namespace output_path

std::unique_ptr<OutputFile> OutputFile::createExclusive(const std::string &path,
                                                        const std::string &name, bool overwrite,
                                                        Creation &creation, std::string &reason) {
    const int fd = open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        creation = errno == EEXIST ? Creation::Taken : Creation::Failed;
        reason = std::strerror(errno);
        return nullptr;
    }
    creation = Creation::Made;
    return std::unique_ptr<OutputFile>(new OutputFile(path, name, overwrite, fd));
}

std::unique_ptr<OutputFile> OutputFile::openExisting(const std::string &path, std::string &error) {
    const int fd = open(path.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    struct stat status {};
    if (fd < 0 || fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        error = fd < 0 && errno == ELOOP ? "will not open " + path + ": it is a symbolic link"
                : fd < 0                 ? "cannot open " + path + ": " + std::strerror(errno)
                                         : "will not open " + path + ": it is not a regular file";
        if (fd >= 0) ::close(fd);
        return nullptr;
    }
    std::unique_ptr<OutputFile> file(new OutputFile(path, path, false, fd));
    file->size_ = static_cast<uint64_t>(status.st_size);
    file->published_ = true;
    return file;
}

bool OutputFile::failed(int code) {
    outOfSpace_ = code == ENOSPC || code == EDQUOT || code == EFBIG;
    error_ = output_path::failure(path_, std::strerror(code));
    return false;
}

bool OutputFile::write(uint64_t offset, const void *data, size_t bytes) {
    if (handle_ == kClosed) return failed(EBADF);
    const char *from = static_cast<const char *>(data);
    uint64_t at = offset;
    while (bytes > 0) {
        const ssize_t done = pwrite(static_cast<int>(handle_), from, bytes, static_cast<off_t>(at));
        if (done < 0 && errno == EINTR) continue;
        if (done < 0) return failed(errno);
        // A regular file that takes nothing has no room left.
        if (done == 0) return failed(ENOSPC);
        from += done;
        at += static_cast<uint64_t>(done);
        bytes -= static_cast<size_t>(done);
        if (at > size_) size_ = at;
    }
    return true;
}

bool OutputFile::read(uint64_t offset, void *data, size_t bytes) {
    if (handle_ == kClosed) return failed(EBADF);
    char *to = static_cast<char *>(data);
    while (bytes > 0) {
        const ssize_t done =
            pread(static_cast<int>(handle_), to, bytes, static_cast<off_t>(offset));
        if (done < 0 && errno == EINTR) continue;
        if (done < 0) return failed(errno);
        if (done == 0) return failed(EIO); // shorter than we wrote it
        to += done;
        offset += static_cast<uint64_t>(done);
        bytes -= static_cast<size_t>(done);
    }
    return true;
}

bool OutputFile::truncate(uint64_t size) {
    if (handle_ == kClosed) return failed(EBADF);
    if (ftruncate(static_cast<int>(handle_), static_cast<off_t>(size)) != 0) return failed(errno);
    size_ = size;
    return true;
}

bool OutputFile::close() {
    if (handle_ == kClosed) return true;
    const int status = ::close(static_cast<int>(handle_));
    const int code = errno;
    handle_ = kClosed;
    if (!published_) output_path::discard(temporary_);
    return status == 0 || failed(code);
}

} // namespace record
