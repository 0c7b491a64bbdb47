#pragma once
// Checksum sidecars: text files whose first token is a file's digest.

#include <string>
#include <string_view>

#include "common/error.hpp"

namespace corvalite::release_verify {

/// The first token of `text` separated by Unicode white space (empty when there is none).
std::string_view first_token(std::string_view text);

/// The normalised digest that the sidecar at `path` records. Anything after the first
/// token (such as the file name checksum tools write) is ignored.
Result<std::string> read_checksum_sidecar(std::string_view path);

}  // namespace corvalite::release_verify
