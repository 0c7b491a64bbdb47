// A checksum sidecar file (".sha256"): written to disk and read back as the verify
// command reads it. An accepted digest is always 64 lower-case hexadecimal digits.

#include <cstdlib>
#include <string>

#include "fuzz_input.hpp"
#include "release_verify/checksum_sidecar.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace corvalite;
    static const fuzz::TempHostRoot dir;
    dir.write("file.sha256", fuzz::as_text(data, size));
    const std::string path = (dir.root().dir / "file.sha256").string();
    const auto digest = release_verify::read_checksum_sidecar(path);
    if (!digest) {
        if (digest.error().message().empty()) std::abort();
        return 0;
    }
    if (digest->size() != 64) std::abort();
    for (const char c : *digest)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) std::abort();
    return 0;
}
