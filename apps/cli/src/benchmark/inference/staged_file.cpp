#include "benchmark/inference/staged_file.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <random>
#include <utility>

#include <fmt/format.h>

namespace corvalite::inference {
namespace {

constexpr int kNameAttempts = 64;

std::string hidden_name() {
    static thread_local std::mt19937_64 rng{std::random_device{}()};
    return fmt::format(".download-{:016x}.part", rng());
}

}  // namespace

Result<StagedFile> StagedFile::create(const ModelCacheFolder& folder) {
    // A nameless file vanishes with the process however it ends; where the file
    // system cannot make one, fall back to a hidden name removed on failure.
    const int fd = openat(folder.fd(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0644);
    if (fd >= 0) return StagedFile(folder, fd, {});
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
        return io_error(errno, "creating a file in " + folder.path().string());
    }
    for (int i = 0; i < kNameAttempts; ++i) {
        std::string name = hidden_name();
        const int named = openat(folder.fd(), name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (named >= 0) return StagedFile(folder, named, std::move(name));
        if (errno != EEXIST) return io_error(errno, "creating a file in " + folder.path().string());
    }
    return io_error(EEXIST, "creating a file in " + folder.path().string());
}

StagedFile::StagedFile(StagedFile&& other) noexcept
    : folder_(other.folder_), fd_(std::exchange(other.fd_, -1)), hidden_name_(std::move(other.hidden_name_)) {
    other.hidden_name_.clear();
}

StagedFile::~StagedFile() { discard(); }

void StagedFile::discard() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
    if (!hidden_name_.empty()) unlinkat(folder_->fd(), hidden_name_.c_str(), 0);
    hidden_name_.clear();
}

std::error_code StagedFile::write_all(const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = write(fd_, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return {errno, std::generic_category()};
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return {};
}

Status StagedFile::publish(std::string_view name) {
    const std::string target(name);
    const std::string doing = "saving " + (folder_->path() / target).string();
    if (hidden_name_.empty()) {
        // Give the nameless file a hidden name first; rename then replaces the target in one step.
        const std::string proc_path = fmt::format("/proc/self/fd/{}", fd_);
        for (int i = 0; i < kNameAttempts && hidden_name_.empty(); ++i) {
            std::string candidate = hidden_name();
            if (linkat(AT_FDCWD, proc_path.c_str(), folder_->fd(), candidate.c_str(), AT_SYMLINK_FOLLOW) == 0) {
                hidden_name_ = std::move(candidate);
            } else if (errno != EEXIST) {
                return io_error(errno, doing);
            }
        }
        if (hidden_name_.empty()) return io_error(EEXIST, doing);
    }
    const int fd = std::exchange(fd_, -1);
    if (close(fd) != 0) return io_error(errno, doing);
    if (renameat(folder_->fd(), hidden_name_.c_str(), folder_->fd(), target.c_str()) != 0) {
        return io_error(errno, doing);  // the destructor removes the hidden file
    }
    hidden_name_.clear();
    return {};
}

}  // namespace corvalite::inference
