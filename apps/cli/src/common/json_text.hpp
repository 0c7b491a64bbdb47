#pragma once
// The one JSON writer of the program, for documents with declared key order
// (nlohmann::ordered_json) and with keys sorted by byte (nlohmann::json), pretty or
// compact. Floats take their shortest exact decimal form (nlohmann's own writer is
// not always shortest), so every document spells a number the same way.

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace corvalite {

/// Two spaces of indentation per level, one member or element per line, ": " between
/// key and value, [] and {} for empty containers, and no line feed after the last line.
template <class Json>
std::string pretty_json_text(const Json& value);

/// One line without any blank: {"a":1,"b":[true,null]}.
template <class Json>
std::string compact_json_text(const Json& value);

// Both layouts write floats in their shortest round-trip form with ".0" kept on whole
// numbers (exponent form only for very large or small magnitudes), null for a float
// that is not finite, and invalid UTF-8 in strings as U+FFFD.

/// A 64-bit float as a JSON value: the number, or null when it is not finite. It goes
/// into documents of either key order (nlohmann::json converts from it).
nlohmann::ordered_json json_number(double value);

/// A 32-bit float as a JSON value that writes as the float's own shortest form (0.1f
/// as 0.1, not 0.10000000149011612); null when it is not finite.
nlohmann::ordered_json json_float32(float value);

/// An optional value as JSON: null when absent, else what `convert` makes of it.
template <class T, class Convert>
nlohmann::ordered_json json_optional(const std::optional<T>& value, Convert convert) {
    return value ? nlohmann::ordered_json(convert(*value)) : nlohmann::ordered_json(nullptr);
}

/// An optional value as JSON: null when absent, else the value itself.
template <class T>
nlohmann::ordered_json json_optional(const std::optional<T>& value) {
    return value ? nlohmann::ordered_json(*value) : nlohmann::ordered_json(nullptr);
}

/// The members of `source` named in `names`, in that order, as a new object; a name the
/// source lacks is skipped.
nlohmann::ordered_json json_members(const nlohmann::ordered_json& source, std::initializer_list<const char*> names);

}  // namespace corvalite
