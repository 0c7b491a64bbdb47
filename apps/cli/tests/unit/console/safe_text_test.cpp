#include "console/safe_text.hpp"

#include <gtest/gtest.h>

#include <string>

namespace corvalite::console {
namespace {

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
        {"c1 csi \xC2\x9B" "31m and nel \xC2\x85", "c1 csi " + r + "31m and nel " + r},
        {"\xC2\xA0 no-break space stays", "\xC2\xA0 no-break space stays"},
        {"broken \xFF and \xE2\x82", "broken " + r + " and " + r},
        {"\xF0\x9F\x9A\x80 emoji", "\xF0\x9F\x9A\x80 emoji"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(console_safe_text(c.in), c.out);
    }
}

}  // namespace
}  // namespace corvalite::console
