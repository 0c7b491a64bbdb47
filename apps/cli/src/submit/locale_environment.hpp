#pragma once
// The environment variables the country code is read from, as plain values.

#include <optional>
#include <string>

namespace corvalite::submit {

/// Values of the locale variables as bytes; nullopt when a variable is unset.
struct LocaleEnvironment {
    std::optional<std::string> lc_all;
    std::optional<std::string> lc_messages;
    std::optional<std::string> lang;
    std::optional<std::string> system_locale;
    friend bool operator==(const LocaleEnvironment&, const LocaleEnvironment&) = default;
};

/// Reads LC_ALL, LC_MESSAGES, LANG and SYSTEM_LOCALE from the process environment now.
LocaleEnvironment read_locale_environment();

}  // namespace corvalite::submit
