/*
 * Validates the model id, revision and file name before use. Each field in turn is checked for
 * blankness, control characters and byte length. Then all three are checked for path-breaking
 * parts, and finally the file name for its ".gguf" ending. The first failure becomes the returned
 * error.
 */
#include "benchmark/inference/artifact_fields.hpp"

#include "benchmark/inference/model_cache_messages.hpp"
#include "common/utf8.hpp"

namespace corvalite::inference {
namespace {

// C0 controls, DEL and C1 controls all count, so a tab or line feed in any field is refused.
bool is_control(char32_t cp) { return cp <= 0x1F || (cp >= 0x7F && cp <= 0x9F); }

bool has_control_character(std::string_view text) {
    // Bytes that are not UTF-8 count as U+FFFD, which is no control character.
    const std::string valid = utf8_lossy(text);
    for (std::size_t pos = 0; pos < valid.size();) {
        if (is_control(next_code_point(valid, pos))) return true;
    }
    return false;
}

// Empty text and text of only Unicode white space, such as "  ", both count as blank.
bool is_blank(std::string_view text) { return trim_unicode_white_space(utf8_lossy(text)).empty(); }

bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

bool has_unsafe_part(std::string_view text) {
    return contains(text, "\\") || contains(text, "?") || contains(text, "#") || contains(text, "..");
}

}  // namespace

Status check_model_artifact_fields(std::string_view model_id, std::string_view revision, std::string_view filename) {
    const std::pair<std::string_view, std::string_view> fields[] = {
        {"model_id", model_id}, {"revision", revision}, {"filename", filename}};
    for (const auto& [name, value] : fields) {
        if (is_blank(value)) return Error(model_messages::field_empty(name));
        if (has_control_character(value)) {
            return Error(model_messages::field_control(name));
        }
        // Length is measured in raw bytes, so 200 three-byte characters (600 bytes) exceed the 512
        // limit.
        if (value.size() > kMaxArtifactFieldBytes) return Error(model_messages::field_too_long(name));
    }
    // "/" is allowed in model_id, as in "owner/name", and in the revision, but not in the file
    // name. ".." is refused anywhere, even inside "a..b".
    if (has_unsafe_part(model_id) || has_unsafe_part(revision) || has_unsafe_part(filename) ||
        contains(filename, "/")) {
        return Error(std::string(model_messages::kUnsafePath));
    }
    // The ending check is case-sensitive: "model.GGUF" is refused.
    if (!filename.ends_with(".gguf")) return Error(std::string(model_messages::kNotGguf));
    return {};
}

}  // namespace corvalite::inference
