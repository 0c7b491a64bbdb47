/*
 * Decodes file content to UTF-8, choosing the encoding by its byte-order mark. A UTF-8 mark is
 * stripped and the rest validated; UTF-16 LE or BE content is decoded strictly after its mark;
 * anything else must already be valid UTF-8. read_text_file rejects NUL in the path, reads at most
 * kMaxTextFileBytes and passes the bytes to decode_text_file. Each error names the path as given.
 */
#include "common/text_file.hpp"

#include <new>
#include <optional>

#include <fmt/format.h>

#include "common/bounded_read.hpp"
#include "common/utf8.hpp"

namespace corvalite {
namespace {

// Strict UTF-16 decoding straight from the bytes (no copy into 16-bit units, which
// would double the memory of a large file); nothing when a surrogate is unpaired.
std::optional<std::string> decode_utf16(std::string_view bytes, bool big_endian) {
    const auto unit_at = [&](std::size_t i) -> char32_t {
        const auto a = static_cast<unsigned char>(bytes[i]), b = static_cast<unsigned char>(bytes[i + 1]);
        // The unit is built from two bytes, so the little-endian bytes 41 00 give 0x0041.
        return big_endian ? char32_t(a << 8 | b) : char32_t(b << 8 | a);
    };
    std::string out;
    out.reserve(bytes.size() / 2);
    // i + 1 < size never reads a lone trailing byte; decode_utf16_file has already required an
    // even length.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const char32_t unit = unit_at(i);
        // A low surrogate with no high surrogate before it is rejected.
        if (unit >= 0xDC00 && unit <= 0xDFFF) return std::nullopt;
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            // A high surrogate needs two more bytes for its low unit, which end at index i + 3.
            if (i + 3 >= bytes.size()) return std::nullopt;
            const char32_t low = unit_at(i + 2);
            if (low < 0xDC00 || low > 0xDFFF) return std::nullopt;
            // D83D followed by DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600.
            append_utf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
            i += 2;
        } else {
            append_utf8(out, unit);
        }
    }
    return out;
}

bool starts_with(std::string_view content, std::string_view mark) {
    return content.size() >= mark.size() && content.substr(0, mark.size()) == mark;
}

Result<std::string> decode_utf16_file(std::string_view content, std::string_view path, bool big_endian) {
    const char* order = big_endian ? "BE" : "LE";
    // The length includes the two-byte mark, so an odd count can never be whole units.
    if (content.size() % 2 != 0) return Error(fmt::format("Invalid UTF-16 {} file length: {}", order, path));
    std::optional<std::string> text;
    try {
        // substr(2) drops the mark; bad_alloc can come from growing the output.
        text = decode_utf16(content.substr(2), big_endian);
    } catch (const std::bad_alloc&) {
        return Error(fmt::format("Failed to decode UTF-16 {} file: {}", order, path), Error("out of memory"));
    }
    if (!text) return Error(fmt::format("Failed to decode UTF-16 {} file: {}", order, path));
    return std::move(*text);
}

}  // namespace

Result<std::string> decode_text_file(std::string content, std::string_view path) {
    // The three-byte UTF-8 mark is tested first; then FF FE selects little-endian and FE FF
    // big-endian.
    if (starts_with(content, "\xEF\xBB\xBF")) {
        content.erase(0, 3);
        if (!is_valid_utf8(content)) return Error(fmt::format("Failed to decode UTF-8 BOM file: {}", path));
        return content;
    }
    if (starts_with(content, "\xFF\xFE")) return decode_utf16_file(content, path, false);
    if (starts_with(content, "\xFE\xFF")) return decode_utf16_file(content, path, true);
    if (!is_valid_utf8(content)) return Error(fmt::format("Failed to decode UTF-8 file: {}", path));
    return content;
}

Result<std::string> read_text_file(std::string_view path) {
    const auto failed = [&](const Error& cause) { return Error(fmt::format("Failed to read file: {}", path), cause); };
    // A NUL in the path is refused before any read is attempted.
    if (path.find('\0') != std::string_view::npos) return failed(Error("path contains a NUL byte"));
    auto content = read_file_up_to(std::string(path), kMaxTextFileBytes);
    if (!content) return failed(content.error());
    return decode_text_file(std::move(*content), path);
}

}  // namespace corvalite
