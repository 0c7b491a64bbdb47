/*
 * Checks normalize_sha256_hex, which trims Unicode white space from both ends, requires exactly 64
 * bytes to remain, requires all of them to be hex digits and returns them in lower case. On
 * failure the message starts with the label the caller gave. The length test runs before the hex
 * test, so a non-hex character in an input of the wrong length reports the length.
 */
#include "common/sha256_text.hpp"

#include <cctype>

#include <gtest/gtest.h>

namespace corvalite {
namespace {

// The lower-case form that every accepted input must normalise to.
const std::string kDigest = "9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08";

// Concatenation through append: GCC 12 misreports "literal" + std::string&& (-Wrestrict).
std::string cat(std::initializer_list<std::string_view> parts) {
    std::string out;
    for (const auto part : parts) out.append(part);
    return out;
}

// The unsigned char cast keeps std::toupper defined for bytes above 0x7F.
std::string upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

TEST(NormalizeSha256Hex, AcceptsAnyCaseAndSurroundingUnicodeWhiteSpace) {
    // Inputs are plain, upper case with a newline, ASCII blanks with CRLF, and non-ASCII white
    // space on both sides around upper case.
    for (const std::string& input : {kDigest, cat({upper(kDigest), "\n"}), cat({" \t", kDigest, "\r\n"}),
                                     cat({"\u3000", upper(kDigest), "\u00a0\u2028"})}) {
        const auto result = normalize_sha256_hex(input, "label");
        ASSERT_TRUE(result.ok()) << input << ": " << result.error().message();
        EXPECT_EQ(*result, kDigest);
    }
}

TEST(NormalizeSha256Hex, RefusesMalformedDigestsNamingTheLabel) {
    // Length is counted in bytes after trimming. Empty and white-space-only inputs trim to
    // nothing, and é followed by 63 digits is 64 characters but 65 bytes.
    const std::string length = "checksum file app.sha256 must be a 64-character SHA256 hex string";
    // Inputs that reach this message are 64 bytes long but hold a non-digit: a letter past f, an
    // inner space, a NUL, or a three-byte zero-width space in front of 61 digits.
    const std::string hex = "checksum file app.sha256 contains non-hexadecimal characters";
    const struct {
        std::string input;
        std::string message;
    } cases[] = {
        {"", length},
        {" \n\t\u3000", length},
        {kDigest.substr(1), length},                   // 63 digits
        {cat({kDigest, "0"}), length},                 // 65 digits
        {cat({"\u00e9", kDigest.substr(1)}), length},  // 64 characters, 65 bytes
        {cat({"g", kDigest.substr(1)}), hex},
        {cat({kDigest.substr(0, 32), " ", kDigest.substr(33)}), hex},  // inner white space stays
        {cat({std::string(1, '\0'), kDigest.substr(1)}), hex},
        {cat({"\u200b", kDigest.substr(3)}), hex},  // zero-width space is not white space
    };
    for (const auto& c : cases) {
        const auto result = normalize_sha256_hex(c.input, "checksum file app.sha256");
        ASSERT_FALSE(result.ok()) << c.input;
        EXPECT_EQ(result.error().message(), c.message) << c.input;
    }
}

}  // namespace
}  // namespace corvalite
