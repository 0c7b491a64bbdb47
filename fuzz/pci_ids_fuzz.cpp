// pci.ids with any bytes, read from a temporary host root. The input's first line names
// the vendor and device looked up ("10de 2684"; NVIDIA's RTX 4090 when it names none).

#include <cstdlib>

#include "fuzz_input.hpp"
#include "platform/pci_ids.hpp"

namespace {

std::uint16_t hex_id(std::string_view text, std::uint16_t fallback) {
    if (text.size() < 4) return fallback;
    std::uint16_t v = 0;
    for (const char c : text.substr(0, 4)) {
        const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        if (digit < 0) return fallback;
        v = static_cast<std::uint16_t>(v * 16 + digit);
    }
    return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace corvalite;
    static const fuzz::TempHostRoot host;
    const auto [ids, file] = fuzz::first_line(fuzz::as_text(data, size));
    const std::uint16_t vendor = hex_id(ids, 0x10de);
    const std::uint16_t device = hex_id(ids.size() > 5 ? ids.substr(5) : std::string_view(), 0x2684);
    host.write("usr/share/misc/pci.ids", file);
    const auto text = platform::read_pci_ids(host.root());
    if (!text) std::abort();
    const auto names = platform::find_pci_names(*text, vendor, device);
    // A device is only ever named under its vendor.
    if (names.device && !names.vendor) std::abort();
    return 0;
}
