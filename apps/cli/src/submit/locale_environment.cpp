/*
 * Reads four locale variables from the process environment into one record; an unset variable
 * becomes nullopt and a set one is copied as its bytes.
 */
#include "submit/locale_environment.hpp"

#include <cstdlib>

namespace corvalite::submit {
namespace {

std::optional<std::string> env_value(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr) return std::nullopt;
    return std::string(value);
}

}  // namespace

LocaleEnvironment read_locale_environment() {
    return {env_value("LC_ALL"), env_value("LC_MESSAGES"), env_value("LANG"), env_value("SYSTEM_LOCALE")};
}

}  // namespace corvalite::submit
