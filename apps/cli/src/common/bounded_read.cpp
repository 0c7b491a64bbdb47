/*
 * Reads a whole file through POSIX calls and holds it to a byte limit. A regular file's reported
 * size is checked before any read and is used to reserve memory. The read loop then checks each
 * chunk against the room left, so files that report no size are bounded too. FdCloser closes the
 * descriptor on every return, and a failed allocation becomes an error.
 */
#include "common/bounded_read.hpp"

#include <cerrno>
#include <cstring>
#include <new>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

namespace corvalite {
namespace {

// Closes the descriptor when the scope ends.
struct FdCloser {
    int fd;
    ~FdCloser() { ::close(fd); }
};

Error too_large(std::size_t max_bytes) { return Error(fmt::format("file is larger than {} bytes", max_bytes)); }

}  // namespace

Result<std::string> read_file_up_to(const std::filesystem::path& path, std::size_t max_bytes) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return Error(std::strerror(errno));
    // Declared right after the open succeeds, so every later return closes fd.
    const FdCloser closer{fd};
    std::string content;
    try {
        struct stat st {};
        // If fstat fails or reports size zero, the early check is skipped and the read loop alone
        // enforces the limit.
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
            if (static_cast<unsigned long long>(st.st_size) > max_bytes) return too_large(max_bytes);
            content.reserve(static_cast<std::size_t>(st.st_size));
        }
        char buffer[65536];
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n < 0) {
                // A read interrupted by a signal is retried.
                if (errno == EINTR) continue;
                return Error(std::strerror(errno));
            }
            if (n == 0) return content;
            // Files that report no size (/proc, devices, pipes) are held to the limit as they are read.
            if (static_cast<std::size_t>(n) > max_bytes - content.size()) return too_large(max_bytes);
            content.append(buffer, static_cast<std::size_t>(n));
        }
    } catch (const std::bad_alloc&) {
        return Error("out of memory");
    }
}

}  // namespace corvalite
