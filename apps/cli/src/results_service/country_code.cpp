#include "results_service/country_code.hpp"

#include <locale.h>
#include <wctype.h>

#include <string_view>

#include "common/utf8.hpp"
#include "platform/posix_locale.hpp"

namespace corvalite::results_service {
namespace {

std::optional<std::string_view> view_of(const std::optional<std::string>& value) {
    if (!value) return std::nullopt;
    return std::string_view(*value);
}

// The text between the first "-" and the next one (or the end).
std::string_view second_piece(std::string_view text) {
    std::string_view rest = text.substr(text.find('-') + 1);
    return rest.substr(0, rest.find('-'));
}

// At most `count` code points from the front of valid UTF-8.
std::string_view first_code_points(std::string_view text, std::size_t count) {
    std::size_t pos = 0;
    for (std::size_t i = 0; i < count && pos < text.size(); ++i) next_code_point(text, pos);
    return text.substr(0, pos);
}

// Unicode upper case of valid UTF-8 through the C library's UTF-8 case table (one code
// point to one; the few mappings that expand, such as U+00DF to "SS", are not applied).
std::string upper_case(std::string_view text) {
    const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    std::string out;
    std::size_t pos = 0;
    while (pos < text.size()) {
        char32_t cp = next_code_point(text, pos);
        if (cp >= U'a' && cp <= U'z') {
            cp -= U'a' - U'A';
        } else if (cp >= 0x80 && utf8 != static_cast<locale_t>(nullptr)) {
            cp = static_cast<char32_t>(towupper_l(static_cast<wint_t>(cp), utf8));
        }
        append_utf8(out, cp);
    }
    if (utf8 != static_cast<locale_t>(nullptr)) freelocale(utf8);
    return out;
}

}  // namespace

std::optional<std::string> detect_country_code(const LocaleEnvironment& env) {
    if (const auto name =
            platform::bcp47_locale_name(view_of(env.lc_all), view_of(env.lc_messages), view_of(env.lang))) {
        const std::string text = utf8_lossy(*name);
        const std::string_view trimmed = trim_unicode_white_space(text);
        if (trimmed.find('-') != std::string_view::npos) return upper_case(second_piece(trimmed));
    }
    // The first variable that is set and readable decides, even when it holds no "-". A
    // POSIX codeset or modifier is cut off first: the "-" of "C.UTF-8" names no country.
    for (const auto* value : {&env.lc_all, &env.lang, &env.system_locale}) {
        if (!*value || !is_valid_utf8(**value)) continue;
        const std::string_view text = platform::posix_locale_without_codeset(**value);
        if (text.find('-') == std::string_view::npos) return std::nullopt;
        return upper_case(first_code_points(second_piece(text), 2));
    }
    return std::nullopt;
}

}  // namespace corvalite::results_service
