#include "support/no_nameless_files_env.hpp"

#include <cstdlib>

#include "support/sanitizer.hpp"

namespace corvalite::testing {

std::map<std::string, std::optional<std::string>> no_nameless_files_env() {
    std::map<std::string, std::optional<std::string>> env = {{"LD_PRELOAD", CORVALITE_NO_NAMELESS_FILES_LIB}};
    if (kUnderAddressSanitizer) {
        // The sanitizer's runtime wants to be the first library loaded; the preloaded one
        // replaces no function of it.
        const char* options = std::getenv("ASAN_OPTIONS");
        env["ASAN_OPTIONS"] = std::string(options ? options : "") + ":verify_asan_link_order=0";
    }
    return env;
}

}  // namespace corvalite::testing
