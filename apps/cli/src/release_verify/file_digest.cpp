/*
 * Checks paths and streams files through SHA-256 with raw POSIX calls; a scoped closer owns each
 * opened descriptor, so every return after the open releases it.
 */
#include "release_verify/file_digest.hpp"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/sha256.hpp"
#include "release_verify/verify_messages.hpp"

namespace corvalite::release_verify {
namespace {

constexpr std::size_t kBlockSize = 8192;

// A path with an embedded NUL would be cut short when turned into a C string and so name a
// different file; such paths are refused instead.
bool has_nul(std::string_view path) { return path.find('\0') != std::string_view::npos; }

// Closes the descriptor when the scope ends.
struct FdCloser {
    int fd;
    ~FdCloser() { ::close(fd); }
};

}  // namespace

bool path_exists(std::string_view path) {
    if (has_nul(path)) return false;
    struct stat st {};
    // The copy into std::string supplies the terminating NUL that stat needs.
    return ::stat(std::string(path).c_str(), &st) == 0;
}

Result<std::string> sha256_file_hex(std::string_view path) {
    if (has_nul(path)) return Error(messages::failed_to_open_file(path), Error("path contains a NUL byte"));
    const int fd = ::open(std::string(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return Error(messages::failed_to_open_file(path), Error(std::strerror(errno)));
    // Built only after the open succeeded, so the destructor never closes a negative descriptor.
    const FdCloser closer{fd};
    // Tell the kernel we read straight through, so its read-ahead keeps up with the hash.
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    Sha256 hash;
    char block[kBlockSize];
    for (;;) {
        const ssize_t n = ::read(fd, block, sizeof block);
        if (n < 0) {
            // A read interrupted by a signal is retried rather than reported.
            if (errno == EINTR) continue;
            return Error(messages::failed_to_read_file(path), Error(std::strerror(errno)));
        }
        // Zero bytes means end of file; an empty file yields the digest of no input at all.
        if (n == 0) break;
        hash.update(block, static_cast<std::size_t>(n));
    }
    return digest_hex(hash.finish());
}

}  // namespace corvalite::release_verify
