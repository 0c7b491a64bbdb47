/*
 * Keeps the model cache folder below a cache root and does each file step in it relative to one
 * open descriptor of that folder. open creates the folder private to the user, refuses a symbolic
 * link or a folder another user owns, and returns an object that owns the descriptor. cached_size,
 * read_head and remove then act on names inside it without following links, and system errors come
 * back through io_error with the step that failed.
 */
#include "benchmark/inference/model_cache_folder.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "benchmark/inference/model_cache_messages.hpp"

namespace corvalite::inference {

Error io_error(int errnum, std::string_view doing) {
    return Error(std::generic_category().message(errnum), Error(std::string(doing)));
}

// The size passes when its whole mebibytes exceed half the expected megabytes, rounded down: for
// 100 expected, a 51 MiB file passes and a 50 MiB one does not; for 0 or 1 expected, any file of
// at least 1 MiB passes.
bool passes_cache_threshold(std::uint64_t file_bytes, std::uint64_t download_size_mb) {
    return (file_bytes >> 20) > (download_size_mb >> 1);
}

Result<ModelCacheFolder> ModelCacheFolder::open(const std::filesystem::path& cache_root) {
    const std::filesystem::path path = cache_root / kModelCacheFolderName;
    std::error_code ec;
    std::filesystem::create_directories(cache_root, ec);
    if (ec) return io_error(ec.value(), "creating folder " + cache_root.string());
    // Only the cache folder itself is made private; the parents are the system's.
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
        return io_error(errno, "creating folder " + path.string());
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        const int e = errno;
        struct stat st {};
        // O_NOFOLLOW makes the open fail on a link; lstat tells that case apart so it gets its own
        // message.
        if (lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
            return Error(model_messages::folder_is_link(path.string()));
        }
        return io_error(e, "opening folder " + path.string());
    }
    // Built before the fstat so that its destructor closes the descriptor on the error return
    // below.
    ModelCacheFolder folder(path, fd);
    struct stat st {};
    if (fstat(fd, &st) != 0) return io_error(errno, "reading folder " + path.string());
    if (st.st_uid != geteuid()) {
        return Error(model_messages::folder_foreign(path.string()));
    }
    return folder;
}

// The moved-from object holds -1, so its destructor closes nothing.
ModelCacheFolder::ModelCacheFolder(ModelCacheFolder&& other) noexcept
    : path_(std::move(other.path_)), fd_(std::exchange(other.fd_, -1)) {}

ModelCacheFolder& ModelCacheFolder::operator=(ModelCacheFolder&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) close(fd_);
        path_ = std::move(other.path_);
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

ModelCacheFolder::~ModelCacheFolder() {
    if (fd_ >= 0) close(fd_);
}

Result<std::optional<std::uint64_t>> ModelCacheFolder::cached_size(std::string_view filename) const {
    const std::string name(filename);
    const std::filesystem::path file = path_ / name;
    struct stat st {};
    if (fstatat(fd_, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        // A missing file is no error but an empty size.
        if (errno == ENOENT) return std::optional<std::uint64_t>();
        return io_error(errno, "reading the size of " + file.string());
    }
    if (S_ISLNK(st.st_mode)) return Error(model_messages::file_is_link(file.string()));
    if (st.st_uid != geteuid()) {
        return Error(model_messages::file_foreign(file.string()));
    }
    return std::optional<std::uint64_t>(static_cast<std::uint64_t>(st.st_size));
}

Result<std::string> ModelCacheFolder::read_head(std::string_view filename, std::size_t count) const {
    const std::string name(filename);
    const int fd = ::openat(fd_, name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return io_error(errno, "opening " + (path_ / name).string());
    std::string head(count, '\0');
    std::size_t got = 0;
    while (got < count) {
        const ssize_t n = ::read(fd, head.data() + got, count - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int e = errno;
            ::close(fd);
            return io_error(e, "reading " + (path_ / name).string());
        }
        // A short file ends the loop early; the head is then cut to the bytes read, so it is
        // shorter than count.
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    head.resize(got);
    return head;
}

Status ModelCacheFolder::remove(std::string_view filename) const {
    const std::string name(filename);
    // A file already gone counts as removed.
    if (::unlinkat(fd_, name.c_str(), 0) != 0 && errno != ENOENT) {
        return io_error(errno, "removing " + (path_ / name).string());
    }
    return {};
}

}  // namespace corvalite::inference
