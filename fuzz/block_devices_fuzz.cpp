// The disks under sys/block of a temporary host root, laid out from the input: groups
// of five pieces between NUL bytes, one disk each: its kernel name, device/model, size,
// queue/rotational and the name its device/subsystem link points to.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "fuzz_input.hpp"
#include "platform/block_reader.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace corvalite;
    static const fuzz::TempHostRoot host;
    host.clear();
    const auto pieces = fuzz::split_at_nul(fuzz::as_text(data, size));
    std::size_t laid = 0;
    for (std::size_t at = 0; at + 5 <= pieces.size() && laid < 8; at += 5) {
        const std::string& name = pieces[at];
        // A kernel name is one path component.
        if (name.empty() || name.size() > 200 || name == "." || name == ".." || name.find('/') != std::string::npos)
            continue;
        const std::string disk = "sys/block/" + name;
        host.write(disk + "/device/model", pieces[at + 1]);
        host.write(disk + "/size", pieces[at + 2]);
        host.write(disk + "/queue/rotational", pieces[at + 3]);
        const auto link = platform::host_path(host.root(), disk + "/device/subsystem");
        std::error_code ec;
        std::filesystem::create_symlink("../../bus/" + pieces[at + 4], link, ec);
        ++laid;
    }
    const auto disks = platform::read_block_devices(host.root());
    if (disks.size() > laid) std::abort();
    for (const auto& d : disks)
        if (d.size_bytes && *d.size_bytes % 512 != 0) std::abort();
    return 0;
}
