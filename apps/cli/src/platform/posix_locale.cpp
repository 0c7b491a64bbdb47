/*
 * Turns POSIX locale names into BCP-47 form by cutting the codeset and modifier and joining
 * language and territory with "-". bcp47_locale_name picks which variable to convert.
 */
#include "platform/posix_locale.hpp"

namespace corvalite::platform {

std::string_view posix_locale_without_codeset(std::string_view posix_name) {
    // language[_territory][.codeset][@modifier]
    const std::string_view name = posix_name.substr(0, posix_name.find('@'));
    return name.substr(0, name.find('.'));
}

std::optional<std::string> bcp47_from_posix_locale(std::string_view posix_name) {
    const std::string_view name = posix_locale_without_codeset(posix_name);
    if (name == "C" || name == "POSIX") return std::nullopt;
    const std::size_t underscore = name.find('_');
    const std::string_view language = name.substr(0, underscore);
    // A name such as "_US" has no language and yields nullopt.
    if (language.empty()) return std::nullopt;
    std::string bcp47(language);
    if (underscore != std::string_view::npos) {
        bcp47 += '-';
        bcp47 += name.substr(underscore + 1);
    }
    return bcp47;
}

std::optional<std::string> bcp47_locale_name(std::optional<std::string_view> lc_all,
                                             std::optional<std::string_view> lc_messages,
                                             std::optional<std::string_view> lang) {
    for (const auto& value : {lc_all, lc_messages, lang}) {
        // The first set value decides alone: LC_ALL="C" gives nullopt without LANG being looked
        // at.
        if (value && !value->empty()) return bcp47_from_posix_locale(*value);
    }
    return std::nullopt;
}

}  // namespace corvalite::platform
