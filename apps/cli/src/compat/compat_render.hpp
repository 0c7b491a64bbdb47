#pragma once
// The views of `check` results and of the `models` list: pure text builders; colour is a
// parameter so the same text can be checked with and without escape sequences.

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "compat/compatibility.hpp"
#include "compat/model_info.hpp"

namespace corvalite {

/// A result as a JSON object: keys in field order, absent values as null, floats in the
/// 32-bit float's shortest form.
void to_json(nlohmann::ordered_json& j, const CompatibilityResult& result);

/// The JSON array of the results: two-blank indentation, keys in field order, absent values
/// as null, floats in shortest form with at least one decimal; "[]" when empty.
std::string serialize_compatibility_result(const std::vector<CompatibilityResult>& results);

/// The table view: bold header after an empty line, the rule, one row per result.
std::string render_compat_table(const std::vector<CompatibilityResult>& results, bool color);

/// The pretty view: the compatible section, then the incompatible one when any is listed.
std::string render_compat_pretty(const std::vector<CompatibilityResult>& results, bool color);

/// The `models` listing: heading, count, then one block per entry (nothing after a zero count).
std::string render_model_list(const std::vector<ModelInfo>& models, bool color);

}  // namespace corvalite
