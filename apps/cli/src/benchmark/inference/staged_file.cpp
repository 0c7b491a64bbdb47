#include "benchmark/inference/staged_file.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <random>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "common/ascii.hpp"

namespace corvalite::inference {
namespace {

constexpr int kNameAttempts = 64;

constexpr std::string_view kStagedPrefix = ".download-";
constexpr std::string_view kStagedSuffix = ".part";
constexpr std::size_t kStagedDigits = 16;

std::string hidden_name() {
    static thread_local std::mt19937_64 rng{std::random_device{}()};
    return fmt::format("{}{:016x}{}", kStagedPrefix, rng(), kStagedSuffix);
}

/// Whether `name` is of the pattern of a staged file's hidden name.
bool is_staged_file_name(std::string_view name) {
    if (name.size() != kStagedPrefix.size() + kStagedDigits + kStagedSuffix.size()) return false;
    if (!name.starts_with(kStagedPrefix) || !name.ends_with(kStagedSuffix)) return false;
    const std::string_view digits = name.substr(kStagedPrefix.size(), kStagedDigits);
    return std::all_of(digits.begin(), digits.end(), is_lower_hex_digit);
}

/// The hidden names this process is writing, each with its folder, for an end that
/// cannot wait for their owners to remove them.
class OwnStagedNames {
public:
    void add(int folder_fd, const std::string& name) {
        const std::scoped_lock hold(mutex_);
        names_.emplace_back(folder_fd, name);
    }
    void drop(int folder_fd, const std::string& name) {
        const std::scoped_lock hold(mutex_);
        std::erase(names_, std::pair(folder_fd, name));
    }
    void remove_all() noexcept {
        const std::scoped_lock hold(mutex_);
        for (const auto& [folder_fd, name] : names_) unlinkat(folder_fd, name.c_str(), 0);
        names_.clear();
    }

private:
    std::mutex mutex_;
    std::vector<std::pair<int, std::string>> names_;
};

OwnStagedNames& own_staged_names() {
    static OwnStagedNames names;
    return names;
}

/// Takes the writer's lock of a staged file. False when another process holds it (a
/// sweep about to remove the file). A file system without locks lets nobody take one:
/// its staged files are then only ever removed by their writers.
bool take_lock(int fd) { return flock(fd, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK; }

/// Whether `name` in the folder is still the file open as `fd`.
bool still_named(int folder_fd, const std::string& name, int fd) {
    struct stat named {};
    struct stat opened {};
    return fstatat(folder_fd, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && fstat(fd, &opened) == 0 &&
           named.st_dev == opened.st_dev && named.st_ino == opened.st_ino;
}

/// Removes the staged file `name` unless a process holds it or it is not one of ours.
void remove_if_unheld(int folder_fd, const std::string& name) {
    // Never blocks on a FIFO and never follows a link put in the staged file's place.
    const int fd = openat(folder_fd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return;
    struct stat st {};
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid() && flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        still_named(folder_fd, name, fd)) {
        // Removed while locked: a writer that created it meanwhile finds it gone and takes another name.
        unlinkat(folder_fd, name.c_str(), 0);
    }
    close(fd);
}

}  // namespace

Result<StagedFile> StagedFile::create(const ModelCacheFolder& folder) {
    // A nameless file vanishes with the process however it ends; where the file
    // system cannot make one, fall back to a hidden name removed on failure.
    const int fd = openat(folder.fd(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0644);
    if (fd >= 0) {
        // Nobody else can reach it yet; the lock guards the hidden name it gets when published.
        (void)take_lock(fd);
        return StagedFile(folder, fd, {});
    }
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
        return io_error(errno, "creating a file in " + folder.path().string());
    }
    for (int i = 0; i < kNameAttempts; ++i) {
        std::string name = hidden_name();
        const int named = openat(folder.fd(), name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (named < 0 && errno != EEXIST) return io_error(errno, "creating a file in " + folder.path().string());
        if (named < 0) continue;
        // Between its creation and the lock a sweep may have taken the file for a stale one.
        if (take_lock(named) && still_named(folder.fd(), name, named))
            return StagedFile(folder, named, std::move(name));
        close(named);
    }
    return io_error(EEXIST, "creating a file in " + folder.path().string());
}

StagedFile::StagedFile(const ModelCacheFolder& folder, int fd, std::string hidden_name) : folder_(&folder), fd_(fd) {
    if (!hidden_name.empty()) name_hidden(std::move(hidden_name));
}

StagedFile::StagedFile(StagedFile&& other) noexcept
    : folder_(other.folder_), fd_(std::exchange(other.fd_, -1)), hidden_name_(std::move(other.hidden_name_)) {
    other.hidden_name_.clear();
}

StagedFile::~StagedFile() { discard(); }

void StagedFile::name_hidden(std::string name) {
    own_staged_names().add(folder_->fd(), name);
    hidden_name_ = std::move(name);
}

void StagedFile::discard() {
    // Removed before the lock goes, so no sweep finds it in between.
    if (!hidden_name_.empty()) {
        unlinkat(folder_->fd(), hidden_name_.c_str(), 0);
        own_staged_names().drop(folder_->fd(), hidden_name_);
    }
    hidden_name_.clear();
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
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
                name_hidden(std::move(candidate));
            } else if (errno != EEXIST) {
                return io_error(errno, doing);
            }
        }
        if (hidden_name_.empty()) return io_error(EEXIST, doing);
    }
    // The written descriptor is closed first, as that is where a file system may report
    // a failed write; a second one keeps the lock until the file has its name.
    const int lock_fd = fcntl(fd_, F_DUPFD_CLOEXEC, 0);
    if (lock_fd < 0) return io_error(errno, doing);
    const int fd = std::exchange(fd_, lock_fd);
    if (close(fd) != 0) return io_error(errno, doing);
    if (renameat(folder_->fd(), hidden_name_.c_str(), folder_->fd(), target.c_str()) != 0) {
        return io_error(errno, doing);  // the destructor removes the hidden file
    }
    own_staged_names().drop(folder_->fd(), hidden_name_);
    hidden_name_.clear();
    close(std::exchange(fd_, -1));
    return {};
}

void remove_stale_staged_files(const ModelCacheFolder& folder) {
    const int dir_fd = openat(folder.fd(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir_fd < 0) return;
    DIR* dir = fdopendir(dir_fd);
    if (dir == nullptr) {
        close(dir_fd);
        return;
    }
    std::vector<std::string> staged;
    while (const dirent* entry = readdir(dir)) {
        if (is_staged_file_name(entry->d_name)) staged.emplace_back(entry->d_name);
    }
    closedir(dir);
    for (const std::string& name : staged) remove_if_unheld(folder.fd(), name);
}

void remove_own_staged_files() noexcept { own_staged_names().remove_all(); }

}  // namespace corvalite::inference
