#include "common/ascii.hpp"

#include <gtest/gtest.h>

namespace corvalite {
namespace {

TEST(Ascii, OnlyAsciiLettersChangeCase) {
    EXPECT_EQ(ascii_lower("Vulkan0 ÄB-Z@[`{"), "vulkan0 Äb-z@[`{");
    EXPECT_EQ(ascii_upper("nvme Ã a-z"), "NVME Ã A-Z");
    EXPECT_TRUE(ascii_iequals("Content-Length", "content-LENGTH"));
    EXPECT_FALSE(ascii_iequals("abc", "abcd"));
    EXPECT_FALSE(ascii_iequals("\xc3\x84", "\xc3\xa4"));  // Ä and ä differ outside ASCII
    EXPECT_TRUE(ascii_istarts_with("LOCATION: /x", "location:"));
    EXPECT_FALSE(ascii_istarts_with("loc", "location:"));
}

TEST(Ascii, TrimFieldDropsBlanksAndLineEnds) {
    EXPECT_EQ(trim_field(" \t 42 \t\r\n"), "42");
    EXPECT_EQ(trim_field("a b"), "a b");
    EXPECT_EQ(trim_field("\r\nx"), "\r\nx");  // a line end only counts at the end
    EXPECT_EQ(trim_field(" \t"), "");
}

}  // namespace
}  // namespace corvalite
