/*
 * Checks the reading of a SHA-256 sidecar file. Its text is decoded from UTF-8, UTF-8 with a
 * byte-order mark, or UTF-16 in either byte order, and the first token split on Unicode white
 * space is kept. That token must be 64 hex digits and comes back lowercase. Each failure is an
 * error whose message names the sidecar path.
 */
#include "release_verify/checksum_sidecar.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "support/temp_dir.hpp"
#include "support/utf16_text.hpp"

namespace corvalite::release_verify {
namespace {

using testing::TempDir;
using testing::utf16;

const std::string kDigest = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
// This is the same digest in upper case, and it must come back lowercase.
const std::string kUpper = "BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD";

TEST(FirstToken, SplitsOnUnicodeWhiteSpace) {
    EXPECT_EQ(first_token("abc  app.exe\n"), "abc");
    // Ideographic space, tab and no-break space all separate tokens, not only ASCII space.
    EXPECT_EQ(first_token("\u3000\tabc\u00a0def"), "abc");
    EXPECT_EQ(first_token("abc"), "abc");
    EXPECT_EQ(first_token(" \n\u2029"), "");
    EXPECT_EQ(first_token(""), "");
}

TEST(ReadChecksumSidecar, ReadsTheFirstTokenInAnySupportedEncoding) {
    TempDir dir;
    // The bool picks the UTF-16 byte order: false gives little endian and true gives big endian,
    // as the error messages below confirm.
    for (const std::string& content : {kDigest, kUpper + "  app.exe\n", "\xEF\xBB\xBF" + kDigest + " *app.exe\r\n",
                                       utf16(kUpper + "  app.exe\r\n", false), utf16("\t" + kDigest, true)}) {
        const auto path = dir.write("app.exe.sha256", content).string();
        const auto digest = read_checksum_sidecar(path);
        ASSERT_TRUE(digest.ok()) << digest.error().message();
        EXPECT_EQ(*digest, kDigest);
    }
}

TEST(ReadChecksumSidecar, FailuresNameTheSidecar) {
    TempDir dir;
    const std::string path = (dir.path() / "app.sha256").string();
    const struct {
        std::string content;
        std::string message;
    } cases[] = {
        {" \r\n\t", "Checksum file is empty: " + path},
        {"\xEF\xBB\xBF", "Checksum file is empty: " + path},
        {utf16("", false), "Checksum file is empty: " + path},
        {kDigest.substr(1) + "  app", "checksum file " + path + " must be a 64-character SHA256 hex string"},
        {fmt::format("z{}", kDigest.substr(1)), "checksum file " + path + " contains non-hexadecimal characters"},
        {utf16(kDigest + "\n", false).substr(0, 2 + 2 * 65 - 1), "Invalid UTF-16 LE file length: " + path},
        {utf16(kDigest, true) + std::string("\xD8\x00", 2), "Failed to decode UTF-16 BE file: " + path},
        {std::string("\xEF\xBB", 2), "Failed to decode UTF-8 file: " + path},
    };
    for (const auto& c : cases) {
        dir.write("app.sha256", c.content);
        const auto digest = read_checksum_sidecar(path);
        ASSERT_FALSE(digest.ok()) << c.message;
        EXPECT_EQ(digest.error().message(), c.message);
    }
}

}  // namespace
}  // namespace corvalite::release_verify
