#pragma once
// Deterministic pseudo-random weights: every tensor draws from its own stream, split
// into fixed-size chunks, so the values depend on the seed and the tensor's name only,
// never on the number of threads that fill them.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace corvalite::testmodel {

/// Fills `count` floats with values spread evenly in [-scale, scale).
void fill_uniform(float* out, std::size_t count, std::uint64_t seed, std::string_view tensor_name, float scale,
                  unsigned threads);

}  // namespace corvalite::testmodel
