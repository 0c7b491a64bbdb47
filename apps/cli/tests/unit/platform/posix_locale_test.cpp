// The POSIX locale variables as a BCP-47 locale name.

#include <gtest/gtest.h>

#include "platform/posix_locale.hpp"

namespace corvalite::platform {
namespace {

TEST(PosixLocale, NamesBecomeBcp47) {
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"en_US.UTF-8", "en-US"},
        {"sr_RS@latin", "sr-RS"},
        {"de_DE.ISO-8859-1@euro", "de-DE"},
        {"ca_ES@valencia.UTF-8", "ca-ES"},  // modifier written before the codeset
        {"de", "de"},
        {"en_", "en-"},
        {"fr-FR", "fr-FR"},  // already in BCP-47 form
        {"C", std::nullopt},
        {"POSIX", std::nullopt},
        {"C.UTF-8", std::nullopt},
        {"C.utf8", std::nullopt},
        {"_US", std::nullopt},
        {".UTF-8", std::nullopt},
    };
    for (const auto& [posix, bcp47] : cases) EXPECT_EQ(bcp47_from_posix_locale(posix), bcp47) << posix;
}

TEST(PosixLocale, FirstSetAndNonEmptyVariableDecides) {
    using V = std::optional<std::string_view>;
    EXPECT_EQ(bcp47_locale_name(V("de_AT.UTF-8"), V("fr_FR"), V("en_US")), "de-AT");
    EXPECT_EQ(bcp47_locale_name(V(""), V("fr_FR"), V("en_US")), "fr-FR");
    EXPECT_EQ(bcp47_locale_name(std::nullopt, std::nullopt, V("en_GB.UTF-8")), "en-GB");
    // A set C locale hides the later variables, as it does for the C library.
    EXPECT_EQ(bcp47_locale_name(V("C"), std::nullopt, V("en_US.UTF-8")), std::nullopt);
    EXPECT_EQ(bcp47_locale_name(std::nullopt, std::nullopt, std::nullopt), std::nullopt);
    EXPECT_EQ(bcp47_locale_name(V(""), V(""), V("")), std::nullopt);
}

}  // namespace
}  // namespace corvalite::platform
