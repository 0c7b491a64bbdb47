#pragma once
// Closeness of a mistyped word to the names the command line knows, for the
// "a similar ... exists" tips.

#include <string>
#include <string_view>
#include <vector>

namespace corvalite::cli {

/// Jaro similarity of two UTF-8 texts, compared code point by code point and
/// case-sensitively: 1 for equal texts, 0 when nothing matches.
double jaro(std::string_view a, std::string_view b);

/// The candidates close enough to `word` to be offered as a tip, least similar
/// first (so the best one is last); empty when none is close.
std::vector<std::string> similar_names(std::string_view word, const std::vector<std::string>& candidates);

}  // namespace corvalite::cli
