#pragma once
// Lower-casing for the catalogue's text matches (vendor filter, model query, size texts).

#include <string>
#include <string_view>

namespace corvalite {

/// The text in Unicode lower case, as far as it can decide a match against lower-case ASCII
/// text (every catalogue text is ASCII): A-Z become a-z and U+212A KELVIN SIGN becomes "k",
/// the only non-ASCII code point whose full lower-case mapping is ASCII. Every other code
/// point is kept: its lower case holds non-ASCII bytes either way (U+0130 gives "i" plus
/// U+0307), so it can neither equal nor occur in an ASCII text. Ill-formed bytes are kept.
std::string lower_for_catalog_match(std::string_view text);

}  // namespace corvalite
