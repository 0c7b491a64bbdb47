#include "common/replace_file.hpp"

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <string>

namespace corvalite {
namespace {

// The most links followed to the name a dangling link would create (the kernel's own limit).
constexpr int kMaxLinkHops = 40;

Error system_error(int code) { return Error(std::strerror(code)); }

// The mode a plain create would give: an existing file's own mode, else 0666 less the umask.
mode_t target_mode(const std::filesystem::path& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return st.st_mode & 07777;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// Holds back SIGPIPE on this thread while it lives, so that a pipe whose reader has gone
// fails the write with EPIPE instead of ending the program; a SIGPIPE raised meanwhile is
// dropped, one that was already waiting is left alone.
class HeldSigpipe {
public:
    HeldSigpipe() {
        sigemptyset(&pipe_);
        sigaddset(&pipe_, SIGPIPE);
        sigset_t pending;
        was_pending_ = ::sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1;
        ::pthread_sigmask(SIG_BLOCK, &pipe_, &previous_);
    }
    ~HeldSigpipe() {
        sigset_t pending;
        if (!was_pending_ && ::sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1) {
            const timespec no_wait{};
            ::sigtimedwait(&pipe_, nullptr, &no_wait);
        }
        ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
    }
    HeldSigpipe(const HeldSigpipe&) = delete;
    HeldSigpipe& operator=(const HeldSigpipe&) = delete;

private:
    sigset_t pipe_;
    sigset_t previous_;
    bool was_pending_ = false;
};

// Writes all of `content`; 0 or the errno of the failed write.
int write_all(int fd, std::string_view content) {
    for (std::size_t done = 0; done < content.size();) {
        const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

// A device, pipe or socket cannot be renamed over without destroying it: write into it.
Status write_in_place(const std::filesystem::path& path, std::string_view content) {
    const HeldSigpipe held;
    const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return system_error(errno);
    if (const int code = write_all(fd, content)) {
        ::close(fd);
        return system_error(code);
    }
    if (::close(fd) != 0) return system_error(errno);
    return {};
}

Status replace_regular_file(const std::filesystem::path& path, std::string_view content) {
    const std::filesystem::path dir = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
    std::string name = ".";
    name += path.filename().string();
    name += ".tmp-XXXXXX";
    std::string tmp = (dir / name).string();
    const int fd = ::mkostemp(tmp.data(), O_CLOEXEC);
    if (fd < 0) return system_error(errno);

    auto fail = [&](int code) -> Status {
        ::close(fd);
        ::unlink(tmp.c_str());
        return system_error(code);
    };
    if (const int code = write_all(fd, content)) return fail(code);
    if (::fchmod(fd, target_mode(path)) != 0) return fail(errno);
    if (::fsync(fd) != 0) return fail(errno);
    if (::close(fd) != 0) {
        const int code = errno;
        ::unlink(tmp.c_str());
        return system_error(code);
    }
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        const int code = errno;
        ::unlink(tmp.c_str());
        return system_error(code);
    }
    return {};
}

// The name a missing file is created under: `path` itself, or, when it is a link that
// leads nowhere, the name at the end of its chain of links.
Result<std::filesystem::path> name_to_create(std::filesystem::path path) {
    for (int hops = 0; hops < kMaxLinkHops; ++hops) {
        std::error_code ec;
        if (!std::filesystem::is_symlink(std::filesystem::symlink_status(path, ec))) return path;
        const std::filesystem::path link = std::filesystem::read_symlink(path, ec);
        if (ec) return Error(ec.message());
        path = link.is_absolute() ? link : path.parent_path() / link;
    }
    return system_error(ELOOP);
}

}  // namespace

Status replace_file_contents(const std::filesystem::path& path, std::string_view content) {
    // stat follows links the way the kernel does, also the special ones (/dev/stdout,
    // /dev/fd/N of a shell's process substitution) whose text is no path.
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) return write_in_place(path, content);
        std::error_code ec;
        const std::filesystem::path real = std::filesystem::canonical(path, ec);
        if (ec) return Error(ec.message());
        return replace_regular_file(real, content);
    }
    if (errno != ENOENT) return system_error(errno);
    auto target = name_to_create(path);
    if (!target) return target.error();
    return replace_regular_file(*target, content);
}

}  // namespace corvalite
