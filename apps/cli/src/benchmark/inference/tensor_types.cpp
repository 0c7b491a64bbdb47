#include "benchmark/inference/tensor_types.hpp"

#include <string_view>

#include <fmt/format.h>
#include <ggml-cpu.h>

namespace corvalite::inference {
namespace {

bool is_one_dimensional(const TensorDescription& t) { return t.ne[1] == 1 && t.ne[2] == 1 && t.ne[3] == 1; }

// The library's converter writes every norm weight as f32 whatever its shape, and its
// graphs multiply norm weights element by element.
bool is_norm_weight(std::string_view name) {
    constexpr std::string_view kSuffix = "_norm.weight";
    return name.size() >= kSuffix.size() && name.substr(name.size() - kSuffix.size()) == kSuffix;
}

// The CPU matrix multiplication: a dot product of the weight's type with activations
// converted from f32 to the type the dot product takes.
bool cpu_can_multiply(ggml_type type) {
    const ggml_type_traits_cpu* traits = ggml_get_type_traits_cpu(type);
    if (traits->vec_dot == nullptr) return false;
    return traits->vec_dot_type == GGML_TYPE_F32 || ggml_get_type_traits_cpu(traits->vec_dot_type)->from_float;
}

// Row lookups (the token embedding) hand on f32 rows: copied, or converted from the type.
bool cpu_can_read_rows(ggml_type type) { return type == GGML_TYPE_F32 || ggml_get_type_traits(type)->to_float; }

}  // namespace

std::optional<std::string> tensor_type_fault(const TensorDescription& t) {
    const char* type_name = ggml_type_name(t.type);
    if (is_one_dimensional(t) || is_norm_weight(t.name)) {
        if (t.type == GGML_TYPE_F32) return std::nullopt;
        return fmt::format("tensor {} is {}; the CPU backend takes a norm or one-dimensional weight only as f32",
                           t.name, type_name);
    }
    if (cpu_can_multiply(t.type) && cpu_can_read_rows(t.type)) return std::nullopt;
    return fmt::format("tensor {} is {}, a type the CPU backend cannot multiply", t.name, type_name);
}

}  // namespace corvalite::inference
