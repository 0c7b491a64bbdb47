#pragma once
// The hardware record as report documents: a self-contained HTML page and Markdown.

#include <string>
#include <string_view>

#include "detect/hardware_info.hpp"

namespace corvalite {

/// The HTML page; every text of the record (and the footer address) is HTML-escaped.
/// `results_site` is the address shown in the footer.
std::string render_hardware_html(const HardwareInfo& record, std::string_view results_site);

/// The Markdown document. Record texts are written as they are except for &, < and >,
/// which become character references so that no name can inject markup.
std::string render_hardware_markdown(const HardwareInfo& record);

}  // namespace corvalite
