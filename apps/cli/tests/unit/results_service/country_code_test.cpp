// The country code: from the BCP-47 locale name, else from the locale variables' own text.

#include <gtest/gtest.h>

#include "results_service/country_code.hpp"

namespace corvalite::results_service {
namespace {

// Going by the case names, the four environment fields are LC_ALL, LC_MESSAGES, LANG and
// SYSTEM_LOCALE, in that order.
struct CountryCase {
    const char* name;
    LocaleEnvironment env;
    std::optional<std::string> country;
};

// The cases show the lookup order. The first set variable among LC_ALL, LC_MESSAGES and LANG
// supplies the locale name, and an empty value still counts as set. Its piece after '_' or '-' is
// upper-cased, with any codeset or modifier removed. When that gives nothing, a value holding '-'
// is used as a fallback. Its piece is cut to two code points, so "es-419" gives "41". Values with
// invalid UTF-8 are skipped, and a '-' inside a codeset does not count.
TEST(CountryCode, FromLocaleAndFallbacks) {
    const std::optional<std::string> none;
    const CountryCase cases[] = {
        // The locale name answers first.
        {"usual Linux LANG", {none, none, "en_US.UTF-8", none}, "US"},
        {"LC_ALL before LANG", {"de_AT.UTF-8", none, "en_US.UTF-8", none}, "AT"},
        {"LC_MESSAGES before LANG", {none, "pt_BR", "en_US.UTF-8", none}, "BR"},
        {"modifier dropped", {none, none, "sr_RS@latin", none}, "RS"},
        {"second piece not shortened", {none, none, "sr-Latn-RS", none}, "LATN"},
        {"piece upper-cased", {none, none, "en_gb", none}, "GB"},
        {"trailing hyphen gives the empty text", {none, none, "en_", none}, ""},
        {"blanks around the name are trimmed", {none, none, " en_NZ\n", none}, "NZ"},
        {"non-ASCII piece upper-cased", {none, none, "xx_\xC3\xA9t", none}, "\xC3\x89T"},
        // Without a locale name with "-", the variables' text decides.
        {"C locale and nothing else", {"C", none, none, none}, none},
        {"C.UTF-8", {none, none, "C.UTF-8", none}, none},
        {"LC_ALL C hides LANG", {"C", none, "fr-FR", none}, none},
        {"no variable set", {none, none, none, none}, none},
        {"language only", {none, none, "de", none}, none},
        {"SYSTEM_LOCALE when the others are unset", {none, none, none, "de-DE"}, "DE"},
        {"fallback cuts to two characters", {none, none, none, "es-419"}, "41"},
        {"fallback keeps a shorter piece", {none, none, none, "x-y"}, "Y"},
        {"fallback cuts code points, not bytes", {none, none, none, "x-\xC3\xA9\xC3\xA9\xC3\xA9"}, "\xC3\x89\xC3\x89"},
        {"empty LANG is set and holds no hyphen", {none, none, "", "de-DE"}, none},
        {"LC_ALL=POSIX hides every later variable", {"POSIX", "fr_FR", none, "de-DE"}, none},
        {"LC_MESSAGES=C leaves the fallback to LANG", {none, "C", "de-CH", none}, "CH"},
        {"invalid UTF-8 skipped in the fallback", {"C.\xFF-x", none, none, "it-IT"}, "IT"},
        // The "-" of a codeset names no country.
        {"C.UTF-8 in LC_ALL", {"C.UTF-8", none, none, "de-DE"}, none},
        {"language with codeset", {none, none, "de.ISO-8859-1", none}, none},
        {"LC_MESSAGES=C and the usual LANG", {none, "C", "en_US.UTF-8", none}, none},
        {"fallback value with codeset", {none, "C", "de-CH.UTF-8", none}, "CH"},
        {"fallback value with modifier", {none, "POSIX", "sr-RS@latin", none}, "RS"},
    };
    // The environment is passed in as a value, so no real variables are read. The case name is
    // printed when a case fails.
    for (const auto& c : cases) EXPECT_EQ(detect_country_code(c.env), c.country) << c.name;
}

}  // namespace
}  // namespace corvalite::results_service
