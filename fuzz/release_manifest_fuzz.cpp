// A release manifest file: its bytes decoded by their byte-order mark, then read as the
// manifest. A refusal is an error value with a message, never a crash.

#include <cstdlib>

#include "common/text_file.hpp"
#include "fuzz_input.hpp"
#include "release_verify/manifest_json.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace corvalite;
    auto text = decode_text_file(std::string(fuzz::as_text(data, size)), "release-manifest.json");
    if (!text) {
        if (text.error().message().empty()) std::abort();
        return 0;
    }
    const auto manifest = release_verify::parse_release_manifest(*text);
    if (!manifest && manifest.error().message().empty()) std::abort();
    return 0;
}
