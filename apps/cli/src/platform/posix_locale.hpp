#pragma once
// The user's locale as a BCP-47 name ("en-US"), built from the POSIX locale variables.

#include <optional>
#include <string>
#include <string_view>

namespace corvalite::platform {

/// A POSIX locale name without its codeset and modifier ("en_US.UTF-8" -> "en_US",
/// "sr_RS@latin" -> "sr_RS").
std::string_view posix_locale_without_codeset(std::string_view posix_name);

/// The BCP-47 form of one POSIX locale name: the codeset (".UTF-8") and modifier ("@latin")
/// are dropped and the territory joined with "-" ("en_US.UTF-8" -> "en-US", "sr_RS@latin"
/// -> "sr-RS", "de" -> "de"). "C" and "POSIX" (with any codeset or modifier) and a name
/// without a language name no locale: nullopt.
std::optional<std::string> bcp47_from_posix_locale(std::string_view posix_name);

/// The messages locale as POSIX chooses it (the first of LC_ALL, LC_MESSAGES, LANG that is
/// set and not empty), in BCP-47 form; nullopt when none is set or it names no locale.
std::optional<std::string> bcp47_locale_name(std::optional<std::string_view> lc_all,
                                             std::optional<std::string_view> lc_messages,
                                             std::optional<std::string_view> lang);

}  // namespace corvalite::platform
