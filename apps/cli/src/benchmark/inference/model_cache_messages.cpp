/*
 * Builds the cache and download texts declared in the header with fmt::format, one function per
 * message, so each wording lives in one place. The field functions name the offending artifact
 * field, the folder and file refusals name a path, and the console lines start with a painted tag
 * and end with a newline. Only downloading passes text through console_safe_text, and only for the
 * model id, file and revision; every other argument is inserted as given.
 */
#include "benchmark/inference/model_cache_messages.hpp"

#include <fmt/format.h>

#include "console/safe_text.hpp"

namespace corvalite::inference::model_messages {

std::string field_empty(std::string_view field) { return fmt::format("Model artifact field '{}' is empty", field); }

std::string field_control(std::string_view field) {
    return fmt::format("Model artifact field '{}' contains control characters", field);
}

std::string field_too_long(std::string_view field) {
    return fmt::format("Model artifact field '{}' is too long", field);
}

std::string http_status(std::string_view status_text) {
    return fmt::format("Failed to download model: HTTP {}", status_text);
}

// Received comes first, then announced: 1000 received of 4096 announced reads "the body ended
// after 1000 of 4096 bytes".
std::string short_body(std::uint64_t received, std::uint64_t announced) {
    return fmt::format("the body ended after {} of {} bytes", received, announced);
}

std::string too_large(std::uint64_t limit) { return fmt::format("the answer is larger than {} bytes", limit); }

std::string write_failed(std::string_view path, std::string_view reason) {
    return fmt::format("Failed to write {}: {}", path, reason);
}

std::string redirect_refused(std::string_view address, std::string_view reason) {
    return fmt::format("redirect to {} refused: {}", address, reason);
}

std::string too_many_redirects(int limit) { return fmt::format("more than {} redirects", limit); }

std::string folder_is_link(std::string_view path) {
    return fmt::format("Model cache folder {} is a symbolic link", path);
}

std::string folder_foreign(std::string_view path) {
    return fmt::format("Model cache folder {} belongs to another user", path);
}

std::string file_is_link(std::string_view path) { return fmt::format("Model file {} is a symbolic link", path); }

std::string file_foreign(std::string_view path) { return fmt::format("Model file {} belongs to another user", path); }

// The tag is the line's first word, followed by a space; the path is inserted unchanged.
std::string already_cached(const console::Painted& tag, std::string_view path) {
    return fmt::format("{} Model already cached: {}\n", tag, path);
}

// The display name and the size are inserted as given. Only the three artifact fields are made
// safe for the console.
std::string downloading(const console::Painted& tag, const benchmark::CanonicalProfile& profile) {
    // The artifact fields may come from a session answer.
    return fmt::format("{} Downloading model: {}\n  Model ID: {}\n  File: {}\n  Revision: {}\n  Size: ~{} MB\n", tag,
                       profile.display_name, console::console_safe_text(profile.model_id),
                       console::console_safe_text(profile.filename), console::console_safe_text(profile.revision),
                       profile.download_size_mb);
}

std::string saved(const console::Painted& tag, std::string_view path) {
    return fmt::format("{} Model saved to: {}\n", tag, path);
}

// Picks the clause that follows "Cached model". For no_room the line reads "{tag} Cached model is
// removed to make room for a fresh copy, downloading it again: {path}".
std::string refetching(const console::Painted& tag, RefetchReason reason, std::string_view path) {
    std::string_view why;
    switch (reason) {
        case RefetchReason::not_gguf: why = "is not a GGUF file"; break;
        case RefetchReason::digest_differs: why = "does not match the expected SHA-256"; break;
        case RefetchReason::load_failed: why = "could not be loaded"; break;
        case RefetchReason::no_room: why = "is removed to make room for a fresh copy"; break;
    }
    return fmt::format("{} Cached model {}, downloading it again: {}\n", tag, why, path);
}

// The download's reason goes inside the parentheses as given, and the path follows the colon.
std::string using_cached(const console::Painted& tag, std::string_view reason, std::string_view path) {
    return fmt::format("{} A fresh copy of the model could not be downloaded ({}), using the cached model: {}\n", tag,
                       reason, path);
}

}  // namespace corvalite::inference::model_messages
