/*
 * Checks Sha256 and sha256_hex against fixed digests, and checks that the streaming object gives
 * the same digest however its input is split. finish returns the digest and leaves the object as
 * if newly made, and a moved object keeps that state.
 */
#include "common/sha256.hpp"

#include <gtest/gtest.h>

namespace corvalite {
namespace {

TEST(Sha256, KnownDigests) {
    EXPECT_EQ(sha256_hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(sha256_hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(sha256_hex(std::string(1000000, 'a')),
              "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
    // The length argument keeps the NUL byte in the input instead of ending the string there.
    EXPECT_EQ(sha256_hex(std::string("a\0b", 3)), "59b271ae1bbcb1d31d41929817f4b16fb439eb4f31520b5ad1d5ce98920a7138");
}

TEST(Sha256, PiecesGiveTheSameDigestAsOneUpdate) {
    std::string data;
    for (int i = 0; i < 100000; ++i) data += static_cast<char>(i * 7 + 3);
    Sha256 hash;
    // Step lengths go 1, 4, 13, 40 and so on (times three, modulo 8191, plus one), so the pieces
    // end at irregular places across block boundaries.
    for (std::size_t pos = 0, step = 1; pos < data.size(); pos += step, step = step * 3 % 8191 + 1)
        hash.update(std::string_view(data).substr(pos, step));
    EXPECT_EQ(digest_hex(hash.finish()), sha256_hex(data));
}

TEST(Sha256, FinishStartsOverEmpty) {
    Sha256 hash;
    hash.update("abc");
    const Sha256::Digest first = hash.finish();
    EXPECT_EQ(digest_hex(first), sha256_hex("abc"));
    // A second finish with no update in between gives the empty-input digest.
    EXPECT_EQ(digest_hex(hash.finish()), sha256_hex(""));

    Sha256 moved = std::move(hash);
    moved.update("abc");
    EXPECT_EQ(moved.finish(), first);
}

}  // namespace
}  // namespace corvalite
