/*
 * Fills float buffers with reproducible uniform values. Each tensor's stream starts from the seed
 * mixed with a hash of its name. The buffer is cut into 65536-element chunks, and each chunk
 * reseeds its own state from the chunk index. Threads take chunks from a shared atomic counter, so
 * which thread fills a chunk never changes its values.
 */
#include "weights.hpp"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace corvalite::testmodel {
namespace {

constexpr std::size_t kChunk = 1 << 16;

std::uint64_t splitmix64(std::uint64_t& state) {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Hashes the name byte by byte, so tensors with different names start from different bases.
std::uint64_t fnv1a(std::string_view text) {
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (unsigned char c : text) {
        h = (h ^ c) * 0x100000001b3ull;
    }
    return h;
}

}  // namespace

void fill_uniform(float* out, std::size_t count, std::uint64_t seed, std::string_view tensor_name, float scale,
                  unsigned threads) {
    const std::uint64_t base = seed ^ fnv1a(tensor_name);
    // Rounds up: a count of 100000 gives 2 chunks, the second covering elements 65536 to 99999.
    const std::size_t chunks = (count + kChunk - 1) / kChunk;
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (std::size_t c; (c = next.fetch_add(1)) < chunks;) {
            // The state depends only on base and chunk index, which keeps the output identical for
            // any thread count.
            std::uint64_t state = base + c * 0xD1B54A32D192ED03ull;
            const std::size_t end = std::min(count, (c + 1) * kChunk);
            for (std::size_t i = c * kChunk; i < end; ++i) {
                // 24 random bits -> [-1, 1): exact in float, so the value is the same everywhere.
                const float unit = static_cast<float>(splitmix64(state) >> 40) * (1.0f / 8388608.0f) - 1.0f;
                out[i] = unit * scale;
            }
        }
    };
    // Threads are capped at the chunk count and raised to at least 1, so a thread count of 0 or an
    // empty buffer still runs work once on the calling thread.
    const unsigned n = std::max(1u, std::min<unsigned>(threads, static_cast<unsigned>(chunks)));
    std::vector<std::thread> pool;
    for (unsigned t = 1; t < n; ++t) {
        pool.emplace_back(work);
    }
    work();
    for (auto& t : pool) {
        t.join();
    }
}

}  // namespace corvalite::testmodel
