#include "platform/pci_ids.hpp"

#include <fmt/format.h>

namespace corvalite::platform {
namespace {

std::string_view line_at(std::string_view text, std::size_t pos) {
    const std::size_t end = text.find('\n', pos);
    std::string_view line = text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}

// "<id>  <name>" with the id already matched: the name after the two blanks.
std::string name_after_id(std::string_view line, std::size_t id_end) {
    std::string_view rest = line.substr(id_end);
    while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) rest.remove_prefix(1);
    return std::string(rest);
}

}  // namespace

PciNames find_pci_names(std::string_view text, std::uint16_t vendor, std::uint16_t device) {
    PciNames names;
    // Vendor lines start at column 0 with four lower-case hex digits and two blanks;
    // their devices follow, each on a line opened by one tab.
    const std::string vendor_key = fmt::format("{:04x}  ", vendor);
    std::size_t pos = 0;
    if (text.substr(0, vendor_key.size()) != vendor_key) {
        pos = text.find("\n" + vendor_key);
        if (pos == std::string_view::npos) return names;
        ++pos;
    }
    names.vendor = name_after_id(line_at(text, pos), 4);

    const std::string device_key = fmt::format("\t{:04x}  ", device);
    for (pos = text.find('\n', pos); pos != std::string_view::npos && pos + 1 < text.size();
         pos = text.find('\n', pos + 1)) {
        const std::string_view line = line_at(text, pos + 1);
        if (line.empty() || line.front() == '#') continue;
        if (line.front() != '\t') break;  // the next vendor
        if (line.substr(0, device_key.size()) == device_key) {
            names.device = name_after_id(line, 5);
            break;
        }
    }
    return names;
}

std::optional<std::string> read_pci_ids(const HostRoot& root) {
    if (auto text = read_host_file(root, "usr/share/misc/pci.ids")) return text;
    return read_host_file(root, "usr/share/hwdata/pci.ids");
}

}  // namespace corvalite::platform
