// The capability catalogue in the answer body of the results service. A catalogue that
// is accepted has at least one entry; a refused one says why.

#include <cstdlib>

#include "compat/capability_catalog_json.hpp"
#include "fuzz_input.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace corvalite;
    const auto catalog = capability_catalog_from_body(fuzz::as_text(data, size));
    if (!catalog) {
        if (catalog.error().message().empty()) std::abort();
        return 0;
    }
    if (catalog->capabilities.empty()) std::abort();
    return 0;
}
