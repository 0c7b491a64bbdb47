/*
 * Hashes the running executable through /proc/self/exe, falling back to the "unavailable" marker
 * when that fails.
 */
#include "benchmark/inference/program_digest.hpp"

#include "benchmark/inference/digests.hpp"

namespace corvalite::inference {

std::string running_program_sha256() {
    Result<std::string> digest = model_file_sha256("/proc/self/exe");
    return digest ? *digest : std::string(kDigestUnavailable);
}

}  // namespace corvalite::inference
