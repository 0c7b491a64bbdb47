/*
 * Checks the UTF-8 helpers: lossy repair, validation, UTF-16 to UTF-8 conversion that refuses
 * unpaired surrogates, and trimming of Unicode White_Space.
 */
#include "common/utf8.hpp"

#include <gtest/gtest.h>

namespace corvalite {
namespace {

// A maximal bad subpart is the longest start of a valid sequence. A truncated sequence gets one
// mark, while bytes that can never start or continue a valid sequence each get their own.
TEST(Utf8, LossyReplacesEachMaximalBadSubpart) {
    EXPECT_EQ(utf8_lossy("ok"), "ok");
    EXPECT_EQ(utf8_lossy("a\xff"
                         "b"),
              "a\xEF\xBF\xBD"
              "b");
    EXPECT_EQ(utf8_lossy("\xE2\x82"), "\xEF\xBF\xBD");                              // truncated sequence: one mark
    EXPECT_EQ(utf8_lossy("\xED\xA0\x80"), "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");  // surrogate
    EXPECT_EQ(utf8_lossy("\xC0\xAF"), "\xEF\xBF\xBD\xEF\xBF\xBD");                  // overlong
    EXPECT_TRUE(is_valid_utf8("\xF0\x9F\x9A\x80"));
    // This four-byte form lies past the largest code point, so validation refuses it.
    EXPECT_FALSE(is_valid_utf8("\xF4\x90\x80\x80"));
}

TEST(Utf8, Utf16DecodingRefusesUnpairedSurrogates) {
    EXPECT_EQ(utf16_to_utf8(u"a\u00e9"), "a\xC3\xA9");
    EXPECT_EQ(utf16_to_utf8(u"\U0001F680"), "\xF0\x9F\x9A\x80");
    EXPECT_FALSE(utf16_to_utf8(std::u16string(1, char16_t(0xD800))));
    EXPECT_FALSE(utf16_to_utf8(std::u16string(1, char16_t(0xDC00))));
}

TEST(Utf8, TrimsUnicodeWhiteSpace) {
    EXPECT_EQ(trim_unicode_white_space(" \t\u3000abc\u00a0\n"), "abc");
    // Line and paragraph separators count as white space, so the whole input trims away.
    EXPECT_EQ(trim_unicode_white_space("\u2028\u2029"), "");
    EXPECT_EQ(trim_unicode_white_space("a b"), "a b");
    EXPECT_EQ(trim_unicode_white_space("\u200b"), "\u200b");  // zero-width space is not White_Space
}

}  // namespace
}  // namespace corvalite
