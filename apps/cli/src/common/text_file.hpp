#pragma once
// Reads a small text file whose encoding is told by its byte-order mark.

#include <string>
#include <string_view>

#include "common/error.hpp"

namespace corvalite {

/// The whole file decoded to UTF-8: a UTF-8 mark (EF BB BF), a UTF-16 LE mark (FF FE) or
/// a UTF-16 BE mark (FE FF) selects the encoding, anything else must be UTF-8; decoding is
/// strict and the mark is dropped. Error messages name `path` as given.
Result<std::string> read_text_file(std::string_view path);

/// Decodes file content by the same rules; `path` only fills the error messages.
Result<std::string> decode_text_file(std::string content, std::string_view path);

}  // namespace corvalite
