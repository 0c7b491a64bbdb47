// /proc/cpuinfo with any bytes, read from a temporary host root.

#include "fuzz_input.hpp"
#include "platform/cpu_reader.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace corvalite;
    static const fuzz::TempHostRoot host;
    host.write("proc/cpuinfo", fuzz::as_text(data, size));
    const auto entries = platform::read_cpuinfo(host.root());
    (void)entries;
    return 0;
}
