// /proc/meminfo with any bytes, read from a temporary host root. The figures are bytes
// from KiB: a figure too large for 64 bits is not reported.

#include <cstdlib>

#include "fuzz_input.hpp"
#include "platform/memory_reader.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace corvalite;
    static const fuzz::TempHostRoot host;
    host.write("proc/meminfo", fuzz::as_text(data, size));
    const auto facts = platform::read_meminfo(host.root());
    for (const auto& figure : {facts.total_bytes, facts.available_bytes})
        if (figure && *figure % 1024 != 0) std::abort();
    return 0;
}
