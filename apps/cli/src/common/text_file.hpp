#pragma once
// Reads a small text file whose encoding is told by its byte-order mark.

#include <cstddef>
#include <string>
#include <string_view>

#include "common/error.hpp"

namespace corvalite {

/// The largest text file read: far above any manifest or checksum file, and small enough
/// that a device or a huge file named by mistake is refused instead of filling memory.
inline constexpr std::size_t kMaxTextFileBytes = std::size_t{64} << 20;

/// The whole file decoded to UTF-8: a UTF-8 mark (EF BB BF), a UTF-16 LE mark (FF FE) or
/// a UTF-16 BE mark (FE FF) selects the encoding, anything else must be UTF-8; decoding is
/// strict and the mark is dropped. A file larger than kMaxTextFileBytes fails to read.
/// Error messages name `path` as given.
Result<std::string> read_text_file(std::string_view path);

/// Decodes file content by the same rules; `path` only fills the error messages.
Result<std::string> decode_text_file(std::string content, std::string_view path);

}  // namespace corvalite
