#pragma once
// The two-letter country sent with benchmark and fit submissions.

#include <optional>
#include <string>

#include "results_service/locale_environment.hpp"

namespace corvalite::results_service {

/// The country of the user's locale: the piece after the first "-" of the BCP-47 locale
/// name, upper-cased ("en_US.UTF-8" -> "US", "sr-Latn-RS" -> "LATN"). Without such a name,
/// the first of LC_ALL, LANG, SYSTEM_LOCALE that is set and valid UTF-8 decides: without
/// any codeset or modifier, its piece after the first "-", cut to two characters and
/// upper-cased; nullopt when it has no "-".
std::optional<std::string> detect_country_code(const LocaleEnvironment& env);

}  // namespace corvalite::results_service
