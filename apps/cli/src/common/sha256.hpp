#pragma once
// Streaming SHA-256 over OpenSSL's EVP interface.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

typedef struct evp_md_ctx_st EVP_MD_CTX;

namespace corvalite {

/// A SHA-256 computation fed piece by piece; `finish` yields the 32-byte digest.
class Sha256 {
public:
    using Digest = std::array<std::uint8_t, 32>;

    /// Starts an empty computation (throws std::bad_alloc when OpenSSL has no memory).
    Sha256();
    ~Sha256();
    Sha256(Sha256&& other) noexcept;
    Sha256& operator=(Sha256&& other) noexcept;
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;

    /// Feeds the next bytes.
    void update(const void* data, std::size_t size);
    /// Feeds the next bytes.
    void update(std::string_view bytes) { update(bytes.data(), bytes.size()); }
    /// The digest of everything fed so far; the computation then starts over empty.
    Digest finish();

private:
    EVP_MD_CTX* ctx_ = nullptr;
};

/// The digest as 64 lower-case hexadecimal digits.
std::string digest_hex(const Sha256::Digest& digest);

/// The SHA-256 of `bytes` as 64 lower-case hexadecimal digits.
std::string sha256_hex(std::string_view bytes);

}  // namespace corvalite
