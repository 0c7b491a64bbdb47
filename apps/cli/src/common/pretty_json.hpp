#pragma once
// Pretty JSON text of a document with declared key order, with every float in its
// shortest exact decimal form (nlohmann's own writer is not always shortest).

#include <string>

#include <nlohmann/json.hpp>

namespace corvalite {

/// Two spaces of indentation per level, one member or element per line, ": " between
/// key and value, [] and {} for empty containers, floats in their shortest round-trip
/// form with ".0" kept on whole numbers, null for a float that is not finite, invalid
/// UTF-8 in strings replaced by U+FFFD, and no line feed after the last line.
std::string pretty_json_text(const nlohmann::ordered_json& value);

}  // namespace corvalite
