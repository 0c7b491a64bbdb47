/*
 * Produces two fingerprints. One is a SHA-256 over a pipe-joined description of the prompt pack;
 * the other is a SHA-256 of the model file, streamed block by block through POSIX read. A small
 * descriptor guard closes the file on every return, including the error returns.
 */
#include "benchmark/inference/digests.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <fmt/format.h>

#include "common/sha256.hpp"

namespace corvalite::inference {
namespace {

// Wraps the system's text for an errno value.
Error os_error(int code) { return Error(std::strerror(code)); }

// Closes the descriptor when the digest is done or abandoned.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

}  // namespace

std::string prompt_pack_text(const benchmark::CanonicalProfile& profile, std::uint64_t decode_target) {
    std::string tasks;
    for (std::size_t i = 0; i < profile.prompts.size(); ++i) {
        // Prompts A and B join as "A||B", so the whole text reads like "id|method|128|model|A||B".
        if (i > 0) tasks += "||";
        tasks += profile.prompts[i];
    }
    return fmt::format("{}|{}|{}|{}|{}", benchmark::kBenchmarkProfileId, benchmark::kMethodologyVersion, decode_target,
                       profile.model_id, tasks);
}

std::string compute_prompt_pack_hash(const benchmark::CanonicalProfile& profile, std::uint64_t decode_target) {
    return sha256_hex(prompt_pack_text(profile, decode_target));
}

Result<std::string> model_file_sha256(const std::string& path) {
    // O_CLOEXEC keeps the descriptor out of any child process started while the file is open.
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0) {
        return Error(fmt::format("Failed to open file for SHA256: {}", path), os_error(errno));
    }
    Sha256 hash;
    char block[kDigestBlockSize];
    for (;;) {
        const ssize_t n = ::read(file.get(), block, sizeof block);
        if (n == 0) break;
        if (n < 0) {
            // A read interrupted by a signal is retried instead of failing the digest.
            if (errno == EINTR) continue;
            return os_error(errno);
        }
        hash.update(block, static_cast<std::size_t>(n));
    }
    return digest_hex(hash.finish());
}

}  // namespace corvalite::inference
