/*
 * Wraps an OpenSSL EVP digest context as a movable SHA-256 accumulator. The constructor creates
 * and starts the context, update feeds bytes, and finish reads the digest and restarts the context
 * so the object can be reused. Every EVP failure throws instead of yielding a wrong digest.
 */
#include "common/sha256.hpp"

#include <new>
#include <stdexcept>
#include <utility>

#include <openssl/evp.h>

namespace corvalite {
namespace {

// EVP calls fail only when OpenSSL itself is broken or out of memory; a digest
// that silently skipped bytes would be worse than stopping.
void check(int ok, const char* what) {
    // Any return other than 1 is treated as failure.
    if (ok != 1) throw std::runtime_error(std::string("SHA-256: ") + what + " failed");
}

}  // namespace

Sha256::Sha256() : ctx_(EVP_MD_CTX_new()) {
    if (ctx_ == nullptr) throw std::bad_alloc();
    if (EVP_DigestInit_ex(ctx_, EVP_sha256(), nullptr) != 1) {
        // A constructor that throws never runs its destructor, so the context is freed here first.
        EVP_MD_CTX_free(ctx_);
        throw std::runtime_error("SHA-256: EVP_DigestInit_ex failed");
    }
}

Sha256::~Sha256() { EVP_MD_CTX_free(ctx_); }

// The moved-from object is left with a null context and must not be fed or finished.
Sha256::Sha256(Sha256&& other) noexcept : ctx_(std::exchange(other.ctx_, nullptr)) {}

Sha256& Sha256::operator=(Sha256&& other) noexcept {
    if (this != &other) {
        EVP_MD_CTX_free(ctx_);
        ctx_ = std::exchange(other.ctx_, nullptr);
    }
    return *this;
}

void Sha256::update(const void* data, std::size_t size) {
    // A zero size returns early, so an empty view with a null data pointer never reaches EVP.
    if (size == 0) return;
    check(EVP_DigestUpdate(ctx_, data, size), "EVP_DigestUpdate");
}

Sha256::Digest Sha256::finish() {
    Digest digest{};
    unsigned int length = 0;
    check(EVP_DigestFinal_ex(ctx_, digest.data(), &length), "EVP_DigestFinal_ex");
    // Restarting the context makes the next update begin a new digest.
    check(EVP_DigestInit_ex(ctx_, EVP_sha256(), nullptr), "EVP_DigestInit_ex");
    return digest;
}

std::string digest_hex(const Sha256::Digest& digest) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(digest.size() * 2);
    for (const std::uint8_t byte : digest) {
        // High nibble first, so the byte 0xA7 becomes "a7".
        out += kDigits[byte >> 4];
        out += kDigits[byte & 0x0F];
    }
    return out;
}

std::string sha256_hex(std::string_view bytes) {
    Sha256 hash;
    hash.update(bytes);
    return digest_hex(hash.finish());
}

}  // namespace corvalite
