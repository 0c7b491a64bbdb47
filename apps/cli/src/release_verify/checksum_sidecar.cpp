/*
 * Reads a checksum sidecar's text, keeps only its first white-space-separated token and hands it
 * to the SHA-256 normaliser, labelled with the sidecar path.
 */
#include "release_verify/checksum_sidecar.hpp"

#include "common/sha256_text.hpp"
#include "common/text_file.hpp"
#include "common/utf8.hpp"
#include "release_verify/verify_messages.hpp"

namespace corvalite::release_verify {

std::string_view first_token(std::string_view text) {
    const std::string_view rest = trim_unicode_white_space(text);
    for (std::size_t pos = 0; pos < rest.size();) {
        const std::size_t start = pos;
        // next_code_point advances pos past one code point, so start marks where the white space
        // begins; for "ab12  app.bin" the result is "ab12".
        if (is_unicode_white_space(next_code_point(rest, pos))) return rest.substr(0, start);
    }
    return rest;
}

Result<std::string> read_checksum_sidecar(std::string_view path) {
    auto text = read_text_file(path);
    if (!text) return text.error();
    const std::string_view token = first_token(*text);
    // Also reached when the file holds only white space, since trimming leaves nothing.
    if (token.empty()) return Error(messages::checksum_file_empty(path));
    return normalize_sha256_hex(token, messages::checksum_file_label(path));
}

}  // namespace corvalite::release_verify
