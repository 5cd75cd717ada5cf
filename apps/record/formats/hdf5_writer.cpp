// HDF5 (native builds), read by h5py:
//   /                 attributes: channel_names, acquisition, start_time,
//                     sample_interval, roll and the settings
//   /records/BBBBBB/NNNNNN
//                     (2, samples) float64 volts of record N, its fields
//                     marked ofEachRecord in record_fields.h as attributes;
//                     B is N rounded down to a thousand (records/001000/001234)
//   /summary          one row per record of every field (compound), and
//                     `dataset`, a reference to the record's dataset: the
//                     way to every finished record after a crash, which may
//                     have cut a group's table off in the middle of a flush
//   /roll/time        (samples,) float64 seconds since the start
//   /roll/volts       (2, samples) float64 volts
// The file is flushed after every record (and every chunk of roll samples),
// so a crash leaves it as it was after the last one. Before a record, the
// space it needs is reserved on the disk: a full disk stops the recording
// between records, never inside the library's own writes, and the file
// closes with every record before.
#include "format_writers.h"
#include "output_file.h"
#include "record_fields.h"
#include "roll_chunk.h"

#include <hdf5.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace record {
namespace {

constexpr hsize_t kSummaryChunkRows = 256;
// Records go in groups of a thousand: a group keeps its members' names in
// one block, which every flush writes whole. A crash in the middle of a
// flush can leave a group's table of members torn (it is rewritten in
// place); the summary's references reach the records all the same.
constexpr uint64_t kRecordsPerBlock = 1000;
constexpr hsize_t kRollChunkRows = kRollChunkSamples;
// Room for a record's object header, attributes and the group's growth,
// beyond its samples and a new chunk of the summary.
constexpr uint64_t kMetadataMargin = 64 * 1024;
constexpr size_t kCacheBytes = 256 * 1024;
constexpr uint64_t kReserveStep = 1024 * 1024;

hid_t fileTypeOf(FieldType type) {
    switch (type) {
    case FieldType::U8:
        return H5T_STD_U8LE;
    case FieldType::U16:
        return H5T_STD_U16LE;
    case FieldType::U32:
        return H5T_STD_U32LE;
    case FieldType::F64:
        return H5T_IEEE_F64LE;
    }
    return H5T_IEEE_F64LE;
}

// Keeps the reason of the first call of the library that fails while it
// lives (the innermost one on the error stack, the system's own words where
// a system call failed), instead of printing the stack.
class ErrorCapture {
  public:
    ErrorCapture() {
        H5Eget_auto2(H5E_DEFAULT, &savedFunction_, &savedData_);
        H5Eset_auto2(H5E_DEFAULT, &ErrorCapture::keep, this);
    }
    ~ErrorCapture() { H5Eset_auto2(H5E_DEFAULT, savedFunction_, savedData_); }
    ErrorCapture(const ErrorCapture &) = delete;
    ErrorCapture &operator=(const ErrorCapture &) = delete;

    std::string reason() const {
        const std::string marker = "error message = '";
        const size_t at = reason_.find(marker);
        if (at != std::string::npos) {
            const size_t from = at + marker.size(), to = reason_.find('\'', from);
            return reason_.substr(from, to == std::string::npos ? std::string::npos : to - from);
        }
        return reason_.empty() ? "the HDF5 library failed" : "HDF5: " + reason_;
    }

  private:
    static herr_t keep(hid_t stack, void *self) {
        auto *capture = static_cast<ErrorCapture *>(self);
        if (capture->reason_.empty())
            H5Ewalk2(stack, H5E_WALK_UPWARD, &ErrorCapture::innermost, &capture->reason_);
        return 0;
    }
    static herr_t innermost(unsigned n, const H5E_error2_t *error, void *out) {
        if (n == 0 && error->desc) *static_cast<std::string *>(out) = error->desc;
        return 0;
    }

    H5E_auto2_t savedFunction_ = nullptr;
    void *savedData_ = nullptr;
    std::string reason_;
};

// Owns an identifier of the library, closed by its kind.
class Id {
  public:
    Id() = default;
    explicit Id(hid_t id) : id_(id) {}
    ~Id() { reset(); }
    Id(const Id &) = delete;
    Id &operator=(const Id &) = delete;
    Id &operator=(hid_t id) {
        reset();
        id_ = id;
        return *this;
    }
    operator hid_t() const { return id_; }
    bool valid() const { return id_ >= 0; }
    hid_t release() {
        const hid_t id = id_;
        id_ = -1;
        return id;
    }
    // False when the library could not close it (within an ErrorCapture,
    // which keeps the reason).
    bool reset() {
        if (id_ < 0) return true;
        herr_t closed = 0;
        switch (H5Iget_type(id_)) {
        case H5I_FILE:
            closed = H5Fclose(id_);
            break;
        case H5I_GROUP:
            closed = H5Gclose(id_);
            break;
        case H5I_DATASET:
            closed = H5Dclose(id_);
            break;
        case H5I_DATASPACE:
            closed = H5Sclose(id_);
            break;
        case H5I_DATATYPE:
            closed = H5Tclose(id_);
            break;
        case H5I_ATTR:
            closed = H5Aclose(id_);
            break;
        case H5I_GENPROP_LST:
            closed = H5Pclose(id_);
            break;
        default:
            break;
        }
        id_ = -1;
        return closed >= 0;
    }

  private:
    hid_t id_ = -1;
};

// Each field a scalar attribute; with `ofEachRecord` only those fields
// (the library's calls for an attribute are much of a record's cost).
bool writeFields(hid_t object, FieldSpan fields, const void *row, bool ofEachRecord = false) {
    std::vector<unsigned char> packed;
    pack(fields, row, packed);
    Id space(H5Screate(H5S_SCALAR));
    size_t at = 0;
    for (const RowField &field : fields) {
        const hid_t type = fileTypeOf(field.type);
        const unsigned char *value = packed.data() + at;
        at += fieldBytes(field.type);
        if (ofEachRecord && !field.ofEachRecord) continue;
        Id attribute(H5Acreate2(object, field.name, type, space, H5P_DEFAULT, H5P_DEFAULT));
        if (!attribute.valid() || H5Awrite(attribute, type, value) < 0) return false;
    }
    return true;
}

bool writeStrings(hid_t object, const char *name, std::initializer_list<const char *> values) {
    Id type(H5Tcopy(H5T_C_S1));
    H5Tset_size(type, H5T_VARIABLE);
    H5Tset_cset(type, H5T_CSET_UTF8);
    std::vector<const char *> texts(values);
    const hsize_t count = texts.size();
    Id space(count == 1 ? H5Screate(H5S_SCALAR) : H5Screate_simple(1, &count, nullptr));
    Id attribute(H5Acreate2(object, name, type, space, H5P_DEFAULT, H5P_DEFAULT));
    return attribute.valid() && H5Awrite(attribute, type, texts.data()) >= 0;
}

// Access to a dataset that only ever grows: the chunk being filled is all
// its cache needs to hold (the library's default keeps a megabyte of them).
hid_t growingAccess(hid_t type, int rank, const hsize_t *chunk) {
    const hid_t access = H5Pcreate(H5P_DATASET_ACCESS);
    const size_t chunkBytes = H5Tget_size(type) * chunk[0] * (rank == 2 ? chunk[1] : 1);
    H5Pset_chunk_cache(access, 101, 2 * chunkBytes, 1.0);
    return access;
}

// An empty dataset that grows along its last dimension, in chunks of
// `chunk`; a first dimension (rank 2) stays at chunk[0].
hid_t growing(hid_t parent, const char *name, hid_t type, int rank, const hsize_t *chunk) {
    const hsize_t dims[2] = {rank == 2 ? chunk[0] : 0, 0};
    const hsize_t max[2] = {rank == 2 ? chunk[0] : H5S_UNLIMITED, H5S_UNLIMITED};
    Id space(H5Screate_simple(rank, dims, max));
    Id properties(H5Pcreate(H5P_DATASET_CREATE));
    H5Pset_chunk(properties, rank, chunk);
    Id access(growingAccess(type, rank, chunk));
    return H5Dcreate2(parent, name, type, space, H5P_DEFAULT, properties, access);
}

// Grows the last dimension by `count`; the old length, or -1 on a failure.
int64_t grow(hid_t dataset, int rank, hsize_t count) {
    Id space(H5Dget_space(dataset));
    hsize_t dims[2] = {0, 0};
    if (H5Sget_simple_extent_dims(space, dims, nullptr) != rank) return -1;
    const hsize_t old = dims[rank - 1];
    dims[rank - 1] += count;
    return H5Dset_extent(dataset, dims) >= 0 ? static_cast<int64_t>(old) : -1;
}

// Writes `count` values into row `row` (rank 2) from index `start` of the
// last dimension.
bool writeRun(hid_t dataset, hid_t memoryType, int rank, hsize_t row, hsize_t start, hsize_t count,
              const void *data, hid_t transfer = H5P_DEFAULT) {
    Id space(H5Dget_space(dataset));
    const hsize_t offset[2] = {rank == 2 ? row : start, start},
                  size[2] = {rank == 2 ? 1 : count, count};
    Id memory(H5Screate_simple(1, &count, nullptr));
    return H5Sselect_hyperslab(space, H5S_SELECT_SET, offset, nullptr, size, nullptr) >= 0 &&
           H5Dwrite(dataset, memoryType, memory, space, transfer, data) >= 0;
}

bool writeRecordingAttributes(hid_t file, const RecordingInfo &info) {
    RecordingRow recording;
    recording.startTime = info.startTime;
    recording.sampleInterval = info.sampleInterval;
    recording.roll = info.acquisition == Acquisition::Roll ? 1 : 0;
    const RecordRow settings = rowOf(info.settings);
    return writeStrings(file, "channel_names",
                        {info.channelNames[0].c_str(), info.channelNames[1].c_str()}) &&
           writeStrings(file, "acquisition", {recording.roll ? "roll" : "triggered"}) &&
           writeFields(file, recordingFields(), &recording) &&
           writeFields(file, settingsFields(), &settings);
}

class Hdf5Writer final : public RecordingWriter {
  public:
    Hdf5Writer(const std::string &path, const RecordingInfo &info, hid_t file, int spaceFd)
        : RecordingWriter(Format::Hdf5, info), path_(path), file_(file), spaceFd_(spaceFd) {
        // The summary's row: every field, then a reference to the record's
        // dataset.
        rowType_ = H5Tcreate(H5T_COMPOUND, packedBytes(recordFields()) + sizeof(hobj_ref_t));
        size_t at = 0;
        for (const RowField &field : recordFields()) {
            H5Tinsert(rowType_, field.name, at, fileTypeOf(field.type));
            at += fieldBytes(field.type);
        }
        H5Tinsert(rowType_, "dataset", at, H5T_STD_REF_OBJ);
        // A reference is converted on its way to the file, through a buffer
        // the library allocates and clears for each write: one row's is enough
        // (its default, a megabyte, cost a record 0.9 ms).
        rowTransfer_ = H5Pcreate(H5P_DATASET_XFER);
        H5Pset_buffer(rowTransfer_, H5Tget_size(rowType_), nullptr, nullptr);
    }
    ~Hdf5Writer() override { finish(); }

    // The attributes, groups and datasets the recording starts with, flushed.
    bool prepare(std::string &error) {
        ErrorCapture capture;
        bool ok = rowType_.valid() && writeRecordingAttributes(file_, info_);
        if (ok && info_.acquisition == Acquisition::Triggered) {
            const hsize_t chunk = kSummaryChunkRows;
            group_ = H5Gcreate2(file_, "records", H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT);
            summary_ = growing(file_, "summary", rowType_, 1, &chunk);
            ok = group_.valid() && summary_.valid() && writeStrings(group_, "units", {"V"}) &&
                 writeStrings(group_, "time",
                              {"(sample index - trigger_index) * sample_interval, seconds"});
        } else if (ok) {
            const hsize_t timeChunk = kRollChunkRows, voltsChunk[2] = {2, kRollChunkRows};
            group_ = H5Gcreate2(file_, "roll", H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT);
            rollTime_ = growing(group_, "time", H5T_IEEE_F64LE, 1, &timeChunk);
            rollVolts_ = growing(group_, "volts", H5T_IEEE_F64LE, 2, voltsChunk);
            ok = group_.valid() && rollTime_.valid() && rollVolts_.valid() &&
                 writeStrings(rollVolts_, "units", {"V"}) &&
                 writeStrings(rollTime_, "units", {"s since start_time"});
        }
        ok = ok && H5Fflush(file_, H5F_SCOPE_LOCAL) >= 0;
        if (!ok) error = output_path::failure(path_, capture.reason());
        goodSize_ = currentSize();
        return ok;
    }

  private:
    bool writeRecord(const TriggeredRecord &record) override {
        if (!reserve(2 * record.samples * sizeof(double) +
                     kSummaryChunkRows * packedBytes(recordFields())))
            return false;
        const uint64_t index = records();
        const RecordRow row = rowOf(record, static_cast<uint32_t>(index));
        std::vector<unsigned char> packed;
        pack(recordFields(), &row, packed);
        char name[32];
        std::snprintf(name, sizeof name, "%06llu", static_cast<unsigned long long>(index));
        ErrorCapture capture;
        if (index % kRecordsPerBlock == 0) {
            char block[32];
            std::snprintf(block, sizeof block, "%06llu", static_cast<unsigned long long>(index));
            block_.reset();
            block_ = H5Gcreate2(group_, block, H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT);
        }
        const hsize_t dims[2] = {2, record.samples};
        Id space(H5Screate_simple(2, dims, nullptr));
        Id dataset(
            H5Dcreate2(block_, name, H5T_IEEE_F64LE, space, H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT));
        // Both channels in one write, from one block: the record's own when
        // channel 2 follows channel 1 in memory (the recorder's do).
        const double *both = record.volts[0];
        if (record.volts[1] != record.volts[0] + record.samples) {
            volts_.resize(2 * record.samples);
            std::copy(record.volts[0], record.volts[0] + record.samples, volts_.begin());
            std::copy(record.volts[1], record.volts[1] + record.samples,
                      volts_.begin() + record.samples);
            both = volts_.data();
        }
        bool ok = dataset.valid() &&
                  H5Dwrite(dataset, H5T_NATIVE_DOUBLE, H5S_ALL, H5S_ALL, H5P_DEFAULT, both) >= 0;
        const int64_t row0 =
            ok && writeFields(dataset, recordFields(), &row, true) ? grow(summary_, 1, 1) : -1;
        hobj_ref_t reference = 0;
        ok = row0 >= 0 && H5Rcreate(&reference, block_, name, H5R_OBJECT, -1) >= 0;
        const auto *bytes = reinterpret_cast<const unsigned char *>(&reference);
        packed.insert(packed.end(), bytes, bytes + sizeof reference);
        ok = ok && writeRun(summary_, rowType_, 1, 0, static_cast<hsize_t>(row0), 1, packed.data(),
                            rowTransfer_);
        dataset.reset();
        return committed(ok && H5Fflush(file_, H5F_SCOPE_LOCAL) >= 0, capture);
    }

    bool writeRoll(const RollRun &run) override {
        return roll_.add(run, [this] { return writeRollChunk(); });
    }

    bool writeRollChunk() {
        const hsize_t n = roll_.size();
        // The samples, and the next chunks the datasets may start.
        if (!reserve(3 * (n + kRollChunkRows) * sizeof(double))) return false;
        ErrorCapture capture;
        const int64_t start = grow(rollTime_, 1, n);
        bool ok = start >= 0 && grow(rollVolts_, 2, n) == start;
        const hsize_t at = static_cast<hsize_t>(start);
        ok = ok && writeRun(rollTime_, H5T_NATIVE_DOUBLE, 1, 0, at, n, roll_.times.data()) &&
             writeRun(rollVolts_, H5T_NATIVE_DOUBLE, 2, 0, at, n, roll_.volts[0].data()) &&
             writeRun(rollVolts_, H5T_NATIVE_DOUBLE, 2, 1, at, n, roll_.volts[1].data());
        if (!committed(ok && H5Fflush(file_, H5F_SCOPE_LOCAL) >= 0, capture)) return false;
        // An open dataset keeps something of every extension (80 bytes a
        // chunk, 1.5 MB in an hour of roll): opened afresh, it keeps nothing.
        const hsize_t timeChunk = kRollChunkRows, voltsChunk[2] = {2, kRollChunkRows};
        Id timeAccess(growingAccess(H5T_IEEE_F64LE, 1, &timeChunk)),
            voltsAccess(growingAccess(H5T_IEEE_F64LE, 2, voltsChunk));
        rollTime_.reset();
        rollVolts_.reset();
        rollTime_ = H5Dopen2(group_, "time", timeAccess);
        rollVolts_ = H5Dopen2(group_, "volts", voltsAccess);
        return (rollTime_.valid() && rollVolts_.valid()) ||
               fail(output_path::failure(path_, capture.reason()));
    }

    bool close(bool) override {
        // Whole roll samples that wait for their chunk go in even after a
        // failed append; after a failure inside the library it is let go.
        if (file_.valid()) roll_.flush([this] { return writeRollChunk(); });
        if (!file_.valid()) return false;
        ErrorCapture capture;
        const bool closed = closeObjects() & (H5Fclose(file_.release()) >= 0);
        const std::string reason = capture.reason();
        release();
        return closed || fail(output_path::failure(path_, reason));
    }

    uint64_t fileBytes() const override { return spaceFd_ >= 0 ? currentSize() : closedSize_; }

    uint64_t currentSize() const {
        struct stat status {};
        return fstat(spaceFd_, &status) == 0 ? static_cast<uint64_t>(status.st_size) : 0;
    }

    // Space for `bytes` of samples and chunks, and the metadata, beyond what the library has taken,
    // allocated now without changing the file's size (and within the process's file size limit), so
    // that the library's own writes do not fail for room. Reserved ahead in steps, exactly what is
    // needed when the disk is nearly full.
    bool reserve(uint64_t bytes) {
        haddr_t eoa = 0;
        {
            ErrorCapture capture;
            H5Fget_eoa(file_, &eoa);
        }
        const uint64_t until = std::max<uint64_t>(eoa, currentSize()) + bytes + kMetadataMargin;
        struct rlimit limit {};
        if (getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
            until > limit.rlim_cur)
            return fail(output_path::failure(path_, std::strerror(EFBIG)));
        if (until <= reserved_) return true;
        const uint64_t ahead = std::max(until, reserved_ + kReserveStep);
        for (const uint64_t end : {ahead, until}) {
            const uint64_t from = std::min(reserved_, currentSize());
            if (fallocate(spaceFd_, FALLOC_FL_KEEP_SIZE, static_cast<off_t>(from),
                          static_cast<off_t>(end - from)) == 0) {
                reserved_ = end;
                return true;
            }
            // A file system that cannot reserve: the writes themselves will tell.
            if (errno == EOPNOTSUPP || errno == ENOSYS) return true;
            if (errno != ENOSPC) break;
        }
        return fail(output_path::failure(path_, std::strerror(errno)));
    }

    bool committed(bool ok, const ErrorCapture &capture) {
        if (ok) {
            goodSize_ = currentSize();
            return true;
        }
        const std::string reason = capture.reason();
        abandon();
        return fail(output_path::failure(path_, reason));
    }

    // After a failure inside the library (despite the reserved space: a
    // failing disk, a file system that reserves nothing) the file is left as
    // the last flush made it: the library's descriptor is pointed at an
    // anonymous file, which takes whatever it may still write, and the file
    // is cut back to that flush's size. The library's file and objects are
    // let go open: after a failed flush HDF5 1.10 can close none of them
    // ("slist already enabled"), and half-closed ones crash its clean-up at
    // exit, which openHdf5() turns off.
    void abandon() {
        ErrorCapture quiet;
        void *handle = nullptr;
        if (H5Fget_vfd_handle(file_, H5P_DEFAULT, &handle) >= 0 && handle) {
            const int sink = memfd_create("abandoned-hdf5", MFD_CLOEXEC);
            if (sink >= 0) {
                dup2(sink, *static_cast<int *>(handle));
                ::close(sink);
            }
        }
        for (Id *object : {&summary_, &rollTime_, &rollVolts_, &block_, &group_, &rowType_,
                           &rowTransfer_, &file_})
            object->release();
        if (ftruncate(spaceFd_, static_cast<off_t>(goodSize_)) != 0) {
            // The content up to that size is the last flush's all the same.
        }
        release();
    }

    bool closeObjects() {
        bool closed = true;
        for (Id *object :
             {&summary_, &rollTime_, &rollVolts_, &block_, &group_, &rowType_, &rowTransfer_})
            closed = object->reset() && closed;
        return closed;
    }

    // Gives back the reserved space beyond the file's end; closes our descriptor.
    void release() {
        closedSize_ = currentSize();
        if (reserved_ > closedSize_)
            fallocate(spaceFd_, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE,
                      static_cast<off_t>(closedSize_), static_cast<off_t>(reserved_ - closedSize_));
        reserved_ = 0;
        ::close(spaceFd_);
        spaceFd_ = -1;
    }

    const std::string path_;
    Id file_, group_, block_, summary_, rollTime_, rollVolts_, rowType_, rowTransfer_;
    int spaceFd_; // a descriptor of our own on the library's open file
    uint64_t goodSize_ = 0, reserved_ = 0, closedSize_ = 0;
    RollChunk roll_;
    std::vector<double> volts_; // a record's two channels, one after the other
};

hid_t createFile(const std::string &name) {
    Id access(H5Pcreate(H5P_FILE_ACCESS));
    H5Pset_fapl_sec2(access);
    // A metadata cache of bounded size that holds everything one record
    // changes, so that between two flushes nothing but samples reaches the file.
    H5AC_cache_config_t cache;
    cache.version = H5AC__CURR_CACHE_CONFIG_VERSION;
    H5Pget_mdc_config(access, &cache);
    cache.set_initial_size = 1;
    cache.initial_size = kCacheBytes;
    cache.max_size = kCacheBytes;
    cache.min_size = kCacheBytes / 4;
    H5Pset_mdc_config(access, &cache);
    // Closed datasets leave the cache (their metadata written then), or the
    // library keeps what it knew of each of them.
    H5Pset_evict_on_close(access, 1);
    // Space the library frees (an object header outgrown by its attributes)
    // is not tracked for reuse: the tracking grows with every record, the
    // space lost is about 2 %.
    Id creation(H5Pcreate(H5P_FILE_CREATE));
    H5Pset_file_space_strategy(creation, H5F_FSPACE_STRATEGY_NONE, 0, 1);
    return H5Fcreate(name.c_str(), H5F_ACC_EXCL, creation, access);
}

// A descriptor of our own on the library's open file: the same file whatever
// happens to its name.
int ownDescriptor(hid_t file) {
    void *handle = nullptr;
    if (H5Fget_vfd_handle(file, H5P_DEFAULT, &handle) < 0 || handle == nullptr) return -1;
    return fcntl(*static_cast<int *>(handle), F_DUPFD_CLOEXEC, 0);
}

} // namespace

std::unique_ptr<RecordingWriter> openHdf5(const std::string &path, const RecordingInfo &info,
                                          const FormatOptions &options, std::string &error) {
    // Before the library's first call: no clean-up at exit, which a file
    // given up after a failure would crash (every file a writer finishes is
    // closed by it). Later calls fail harmlessly.
    H5dont_atexit();
    const bool overwrite = options.open.overwrite;
    if (!output_path::check(path, overwrite, error)) return nullptr;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string temporary = output_path::temporaryName(path, attempt);
        struct stat taken {};
        // Whatever holds the name, a planted link included, is left alone
        // (and exclusive creation refuses what appears meanwhile).
        if (lstat(temporary.c_str(), &taken) == 0) continue;
        hid_t file;
        int spaceFd = -1;
        {
            ErrorCapture capture;
            file = createFile(temporary);
            if (file < 0) {
                error = output_path::failure(path, capture.reason());
                if (lstat(temporary.c_str(), &taken) == 0 && S_ISREG(taken.st_mode))
                    output_path::discard(temporary);
                return nullptr;
            }
            spaceFd = ownDescriptor(file);
        }
        if (spaceFd < 0) {
            error = output_path::failure(path, "no descriptor of the HDF5 file");
            H5E_BEGIN_TRY { H5Fclose(file); }
            H5E_END_TRY;
            output_path::discard(temporary);
            return nullptr;
        }
        auto writer = std::make_unique<Hdf5Writer>(path, info, file, spaceFd);
        if (!writer->prepare(error) || !output_path::publish(temporary, path, overwrite, error)) {
            writer.reset();
            output_path::discard(temporary);
            return nullptr;
        }
        return writer;
    }
    error = output_path::failure(path, "no free temporary name beside it");
    return nullptr;
}

} // namespace record
