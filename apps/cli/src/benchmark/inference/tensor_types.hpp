#pragma once
// Whether the inference library's CPU backend can compute with a tensor of a model file,
// judged from its header alone. The library loads a file whatever its tensor types and
// finds out only in the first prompt, where a type it has no kernel for calls through a
// null function pointer or stops the process. The rule here is read from the library's
// own type tables, so it follows the library instead of a list kept by hand.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include <ggml.h>

namespace corvalite::inference {

/// One tensor as a model file's header describes it.
struct TensorDescription {
    std::string name;
    ggml_type type = GGML_TYPE_F32;
    std::array<std::int64_t, 4> ne{1, 1, 1, 1};  ///< elements per dimension, 1 past the last
};

/// Why the CPU backend could not compute with this tensor in its role, or nullopt when it can.
/// A weight of one dimension, or a norm weight, is multiplied or added element by element
/// onto 32-bit float activations, which the CPU backend does only with f32; any other
/// weight is multiplied as a matrix (or looked up by rows), which needs the type's dot
/// product, its activations' conversion from floats, and its own conversion to floats.
std::optional<std::string> tensor_type_fault(const TensorDescription& tensor);

}  // namespace corvalite::inference
