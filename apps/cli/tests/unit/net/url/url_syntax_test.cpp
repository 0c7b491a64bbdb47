/*
 * Checks the URL syntax helpers one group at a time: which schemes are special and their default
 * ports, dot segments in plain and percent-escaped form, Windows drive-letter shapes, and the
 * cleaning of raw input. Each test calls free functions and compares results, so the tests share
 * no state.
 */
#include "net/url/url_syntax.hpp"

#include <gtest/gtest.h>

namespace corvalite::net::url_syntax {
namespace {

TEST(UrlSyntax, SpecialSchemesAndTheirPorts) {
    for (const char* scheme : {"http", "https", "ws", "wss", "ftp", "file"}) EXPECT_TRUE(is_special_scheme(scheme));
    // Matching is case-sensitive: "HTTP" is rejected, so any lowercasing has to happen before the
    // call.
    for (const char* scheme : {"", "HTTP", "mailto", "sc", "gopher"}) EXPECT_FALSE(is_special_scheme(scheme));
    EXPECT_EQ(default_port("http"), 80);
    EXPECT_EQ(default_port("wss"), 443);
    EXPECT_EQ(default_port("ftp"), 21);
    // file is special yet has no default port, so a special scheme does not imply a port.
    EXPECT_EQ(default_port("file"), std::nullopt);
    EXPECT_EQ(default_port("sc"), std::nullopt);
}

TEST(UrlSyntax, DotSegmentsInTheirEscapedForms) {
    for (const char* s : {".", "%2e", "%2E"}) EXPECT_TRUE(is_single_dot_segment(s)) << s;
    for (const char* s : {"..", ".%2e", "%2E.", "%2e%2E"}) EXPECT_TRUE(is_double_dot_segment(s)) << s;
    // Escaped dots count only as %2e in either case, and three dots in any spelling match neither
    // predicate.
    for (const char* s : {"", "...", "%2e%2e%2e", ".a"}) {
        EXPECT_FALSE(is_single_dot_segment(s)) << s;
        EXPECT_FALSE(is_double_dot_segment(s)) << s;
    }
}

TEST(UrlSyntax, WindowsDriveLetters) {
    EXPECT_TRUE(is_windows_drive_letter("C:"));
    EXPECT_TRUE(is_windows_drive_letter("c|"));
    EXPECT_FALSE(is_windows_drive_letter("1:"));
    EXPECT_FALSE(is_windows_drive_letter("C:/"));
    EXPECT_TRUE(is_normalized_windows_drive_letter("c:"));
    EXPECT_FALSE(is_normalized_windows_drive_letter("c|"));
    // After the letter and colon or pipe, only end of input or one of /, \, ? and # may follow;
    // "C:x" and "C|." fail.
    for (const char* s : {"C:", "c|/x", "C:\\x", "C:?q", "C:#f"}) EXPECT_TRUE(starts_with_windows_drive_letter(s)) << s;
    for (const char* s : {"", "C", "C:x", "C|.", "1:/"}) EXPECT_FALSE(starts_with_windows_drive_letter(s)) << s;
}

TEST(UrlSyntax, CleansTheInput) {
    // Leading and trailing C0 controls and spaces are trimmed, and each tab, newline and carriage
    // return inside is dropped, while an inner space is kept.
    EXPECT_EQ(clean_input(" \x01http://a/\tb\nc\r \x1f"), "http://a/bc");
    EXPECT_EQ(clean_input("a b"), "a b");
    EXPECT_EQ(clean_input("\t\n"), "");
}

}  // namespace
}  // namespace corvalite::net::url_syntax
