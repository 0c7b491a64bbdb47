/*
 * Splits text into lines and keeps each line that holds a colon as a pair of key and value views.
 */
#include "platform/proc_fields.hpp"

namespace corvalite::platform {

std::vector<ProcField> proc_fields(std::string_view text) {
    std::vector<ProcField> fields;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos) continue;
        // Only the first colon splits the line, and keys keep their padding, as cpuinfo's
        // "processor\t" shows.
        fields.push_back({line.substr(0, colon), line.substr(colon + 1)});
    }
    return fields;
}

}  // namespace corvalite::platform
