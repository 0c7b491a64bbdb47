// download-bench: downloads one address into <cache root>/models/<file name> with the
// same code a canonical pass uses, so bench/download.sh can time it and read its
// peak memory against other clients.
//
//   download-bench URL CACHE_ROOT FILE_NAME [EXPECTED_MIB]

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "benchmark/inference/model_cache_folder.hpp"
#include "benchmark/inference/model_download.hpp"

int main(int argc, char** argv) {
    using namespace corvalite::inference;
    if (argc < 4 || argc > 5) {
        std::fputs("usage: download-bench URL CACHE_ROOT FILE_NAME [EXPECTED_MIB]\n", stderr);
        return 2;
    }
    const std::uint64_t expected_mib = argc == 5 ? std::strtoull(argv[4], nullptr, 10) : 670;
    auto folder = ModelCacheFolder::open(argv[2]);
    if (!folder) {
        std::fprintf(stderr, "download-bench: %s\n", folder.error().message().c_str());
        return 1;
    }
    const auto start = std::chrono::steady_clock::now();
    corvalite::console::ProcessOutput out(false);  // the bar, uncoloured, when standard error is a terminal
    auto bytes = download_model_file({argv[1], argv[3], expected_mib << 20, DownloadLimits{}}, *folder, out).bytes;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!bytes) {
        std::fprintf(stderr, "download-bench: %s\n", bytes.error().message().c_str());
        for (const auto& cause : bytes.error().causes()) std::fprintf(stderr, "  caused by: %s\n", cause.c_str());
        return 1;
    }
    std::printf("%llu bytes in %.3f s\n", static_cast<unsigned long long>(*bytes), seconds);
    return 0;
}
