#pragma once
// Character references for text placed into HTML or Markdown.

#include <string>
#include <string_view>

namespace corvalite {

/// Whether the quote characters " and ' become references too.
enum class Quotes { escape, keep };

/// `text` with &, < and > replaced by character references, and " and ' as well unless
/// `quotes` keeps them (Markdown prose, where quotes are never markup).
std::string html_escape(std::string_view text, Quotes quotes = Quotes::escape);

}  // namespace corvalite
