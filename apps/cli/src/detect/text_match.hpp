#pragma once
// Name matching for the built-in tables: lower-case the name, then look for plain substrings.

#include <string>
#include <string_view>

namespace corvalite {

/// The Unicode lower case of a UTF-8 text, as far as name matching can see it: every
/// table needle is ASCII, so only the mappings that yield ASCII letters matter
/// (A-Z, KELVIN SIGN to "k", and I WITH DOT ABOVE to "i" plus a combining dot).
std::string lower_for_matching(std::string_view text);

/// True when `needle` occurs in `text`.
inline bool contains(std::string_view text, std::string_view needle) {
    return text.find(needle) != std::string_view::npos;
}

}  // namespace corvalite
