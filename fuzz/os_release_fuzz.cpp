// /etc/os-release with any bytes, read with the other system facts from a temporary
// host root (not the live one, so no system call stands in for a file).

#include "fuzz_input.hpp"
#include "platform/system_reader.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace corvalite;
    static const fuzz::TempHostRoot host;
    host.write("etc/os-release", fuzz::as_text(data, size));
    const auto facts = platform::read_system_facts(host.root(), std::nullopt);
    (void)facts;
    return 0;
}
