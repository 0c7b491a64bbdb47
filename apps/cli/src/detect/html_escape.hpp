#pragma once
// Character references for text placed into HTML.

#include <string>
#include <string_view>

namespace corvalite {

/// `text` with &, <, >, " and ' replaced by character references.
std::string html_escape(std::string_view text);

}  // namespace corvalite
