/*
 * Tests the two console text sanitizers. console_safe_text replaces control characters, invisible
 * bidirectional and separator code points, and malformed UTF-8 with U+FFFD, and keeps other
 * printable text as it is. console_safe_excerpt applies the same replacement and also caps its
 * output at 1000 code points, adding "..." when it cuts. Single code points are built with
 * append_utf8, and every table row runs under SCOPED_TRACE.
 */
#include "console/safe_text.hpp"

#include <cstdint>
#include <string>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "common/utf8.hpp"

namespace corvalite::console {
namespace {

// Tab, newline and carriage return are replaced like any other C0 control, and so are C1 controls
// written as two-byte UTF-8. A truncated multibyte sequence at the end of the input becomes a
// single replacement character, not one per byte.
TEST(ConsoleSafeText, ControlsAndBrokenUtf8BecomeReplacementCharacters) {
    const std::string r = "\xEF\xBF\xBD";  // U+FFFD
    const struct {
        std::string in;
        std::string out;
    } cases[] = {
        {"", ""},
        {"plain text, 100% äöü €", "plain text, 100% äöü €"},
        {"\x1b[2Jclear", r + "[2Jclear"},
        {"line\nbreak\ttab\rcarriage", "line" + r + "break" + r + "tab" + r + "carriage"},
        {std::string("nul\0x", 5), "nul" + r + "x"},
        {"del\x7f", "del" + r},
        {"c1 csi \xC2\x9B"
         "31m and nel \xC2\x85",
         "c1 csi " + r + "31m and nel " + r},
        {"\xC2\xA0 no-break space stays", "\xC2\xA0 no-break space stays"},
        {"broken \xFF and \xE2\x82", "broken " + r + " and " + r},
        {"\xF0\x9F\x9A\x80 emoji", "\xF0\x9F\x9A\x80 emoji"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(console_safe_text(c.in), c.out);
    }
}

// Each replaced range is bracketed on both sides by neighbours that must pass through unchanged,
// so an off-by-one range boundary shows up as a failure.
TEST(ConsoleSafeText, BidiControlsAndInvisibleSeparatorsBecomeReplacementCharacters) {
    const std::string r = "\xEF\xBF\xBD";  // U+FFFD
    const struct {
        char32_t cp;
        bool replaced;
    } cases[] = {
        // The Arabic letter mark and its neighbours.
        {0x061B, false},
        {0x061C, true},
        {0x061D, false},
        // Zero-width space, non-joiner and joiner, left-to-right and right-to-left marks.
        {0x200A, false},
        {0x200B, true},
        {0x200C, true},
        {0x200D, true},
        {0x200E, true},
        {0x200F, true},
        {0x2010, false},
        // Line and paragraph separators, embeddings and overrides.
        {0x2027, false},
        {0x2028, true},
        {0x2029, true},
        {0x202A, true},
        {0x202B, true},
        {0x202C, true},
        {0x202D, true},
        {0x202E, true},
        {0x202F, false},
        // Isolates.
        {0x2065, false},
        {0x2066, true},
        {0x2067, true},
        {0x2068, true},
        {0x2069, true},
        {0x206A, false},
    };
    for (const auto& c : cases) {
        std::string cp;
        append_utf8(cp, c.cp);
        SCOPED_TRACE(fmt::format("U+{:04X}", static_cast<std::uint32_t>(c.cp)));
        const std::string shown = c.replaced ? r : cp;
        EXPECT_EQ(console_safe_text("a" + cp + "b"), "a" + shown + "b");
        // The same code point is checked inside text and at the start of an excerpt, so both entry
        // points must agree on the set.
        EXPECT_EQ(console_safe_excerpt(cp + "exe.txt"), shown + "exe.txt");
    }
}

// Input of exactly 1000 code points is unchanged. Anything longer is cut to 1000, and the added
// "..." does not count toward the limit: 1001 'a' gives 1000 'a' plus "...". In the last case the
// escape is code point 1000, becomes the three-byte replacement, and the tail is dropped.
TEST(ConsoleSafeExcerpt, ServiceTextsAreCutAfterAThousandCodePoints) {
    const std::string euro = "\xE2\x82\xAC";  // three bytes, one code point
    std::string thousand_euros;
    for (int i = 0; i < 1000; ++i) thousand_euros += euro;
    const struct {
        std::string in;
        std::string out;
    } cases[] = {
        {"short", "short"},
        {std::string(1000, 'a'), std::string(1000, 'a')},
        {std::string(1001, 'a'), std::string(1000, 'a') + "..."},
        {std::string(1 << 20, 'a'), std::string(1000, 'a') + "..."},
        // Counted in code points, and a control character still counts as one.
        {thousand_euros + "!", thousand_euros + "..."},
        {std::string(999, 'a') + "\x1b" + "tail", std::string(999, 'a') + "\xEF\xBF\xBD..."},
    };
    for (const auto& c : cases) {
        // Only the first 20 bytes and the byte length are traced, which keeps the 1 MiB case
        // readable in failure output.
        SCOPED_TRACE(c.in.substr(0, 20) + " (" + std::to_string(c.in.size()) + " bytes)");
        EXPECT_EQ(console_safe_excerpt(c.in), c.out);
    }
}

}  // namespace
}  // namespace corvalite::console
