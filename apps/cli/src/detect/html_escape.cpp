/*
 * Replaces HTML-special characters one byte at a time, for example "a<b" becomes "a&lt;b";
 * multi-byte UTF-8 characters pass through unchanged.
 */
#include "detect/html_escape.hpp"

namespace corvalite {

std::string html_escape(std::string_view text, Quotes quotes) {
    const bool escape_quotes = quotes == Quotes::escape;
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += escape_quotes ? "&quot;" : "\""; break;
            case '\'': out += escape_quotes ? "&#39;" : "'"; break;
            default: out += c;
        }
    }
    return out;
}

}  // namespace corvalite
