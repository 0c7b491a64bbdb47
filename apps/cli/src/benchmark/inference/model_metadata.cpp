/*
 * Reads a GGUF file's header through the gguf library without tensor data, and checks the values
 * that library would otherwise assert on. read_model_metadata fills a ModelMetadata through
 * Header. Header returns a value only when the key is stored with the requested type, so a
 * mistyped key reads as absent rather than tripping the getters. metadata_fault then checks in a
 * fixed order: layers, prediction layers, experts, rope scaling, norm epsilons, tokenizer and
 * tensor types. It returns the first fault as text.
 */
#include "benchmark/inference/model_metadata.hpp"

#include <algorithm>
#include <memory>

#include <fmt/format.h>
#include <gguf.h>

namespace corvalite::inference {
namespace {

// Frees the context when the GgufPtr leaves scope, including on the early return after an empty
// architecture.
struct GgufDeleter {
    void operator()(gguf_context* ctx) const { gguf_free(ctx); }
};
using GgufPtr = std::unique_ptr<gguf_context, GgufDeleter>;

/// The library's getters assert on a key of another type, so every read checks the type first.
class Header {
public:
    explicit Header(const gguf_context* ctx) : ctx_(ctx) {}

    std::optional<std::string> text(const std::string& key) const {
        const int64_t id = find(key, GGUF_TYPE_STRING);
        if (id < 0) return std::nullopt;
        return std::string(gguf_get_val_str(ctx_, id));
    }

    std::optional<std::uint32_t> u32(const std::string& key) const {
        const int64_t id = find(key, GGUF_TYPE_UINT32);
        if (id < 0) return std::nullopt;
        return gguf_get_val_u32(ctx_, id);
    }

    std::optional<float> f32(const std::string& key) const {
        const int64_t id = find(key, GGUF_TYPE_FLOAT32);
        if (id < 0) return std::nullopt;
        return gguf_get_val_f32(ctx_, id);
    }

    /// A value for every layer or a list of one per layer, read as the library reads it: a
    /// list of 32-bit integers of another length is refused by the library itself.
    std::vector<std::uint32_t> per_layer_u32(const std::string& key, std::optional<std::uint32_t> layers) const {
        // A single uint32 under the key means one value for all layers and wins over an array. An
        // expert_used_count of 8 gives {8}.
        if (std::optional<std::uint32_t> one = u32(key)) return {*one};
        const int64_t id = find(key, GGUF_TYPE_ARRAY);
        // Without a block count an array cannot be sized, so it yields an empty list, which
        // expert_fault reads as 0 used experts.
        if (id < 0 || !layers) return {};
        const gguf_type type = gguf_get_arr_type(ctx_, id);
        // Signed and unsigned 32-bit arrays are both read as uint32. An array whose length differs
        // from the layer count yields an empty list.
        if ((type != GGUF_TYPE_UINT32 && type != GGUF_TYPE_INT32) || gguf_get_arr_n(ctx_, id) != *layers) return {};
        const auto* data = static_cast<const std::uint32_t*>(gguf_get_arr_data(ctx_, id));
        return std::vector<std::uint32_t>(data, data + *layers);
    }

private:
    // Returns the key's index only when it exists with exactly the requested type. -1 covers both
    // a missing key and one of another type.
    int64_t find(const std::string& key, gguf_type type) const {
        const int64_t id = gguf_find_key(ctx_, key.c_str());
        return id >= 0 && gguf_get_kv_type(ctx_, id) == type ? id : -1;
    }

    const gguf_context* ctx_;
};

bool is_known_rope_scaling(const std::string& type) {
    return type == "none" || type == "linear" || type == "yarn" || type == "longrope";
}

// The names the library gives a model without a vocabulary.
bool is_vocabulary_less(const std::string& tokenizer_model) {
    return tokenizer_model == "none" || tokenizer_model == "no_vocab";
}

// Used is the largest per-layer count, so one layer naming too many experts is enough to fail. For
// example, 64 experts in 4 groups with 2 used and at most 8 per layer passes. With 3 groups it
// fails, since 64 % 3 is 1.
std::optional<std::string> expert_fault(const ModelMetadata& m, const std::string& prefix) {
    std::uint32_t experts = m.expert_count.value_or(0);
    std::uint32_t used =
        m.expert_used_counts.empty() ? 0 : *std::max_element(m.expert_used_counts.begin(), m.expert_used_counts.end());
    const std::uint32_t groups = m.expert_group_count.value_or(0);
    const std::uint32_t groups_used = m.expert_group_used_count.value_or(0);
    // These two architectures read one expert as none.
    if ((m.architecture == "hunyuan-dense" || m.architecture == "hunyuan_vl") && experts <= 1) {
        experts = 0;
        used = 0;
    }
    if (experts > kLibraryMaxExperts) {
        return fmt::format("{}expert_count is {}; the library holds at most {}", prefix, experts, kLibraryMaxExperts);
    }
    if (used > experts) {
        return fmt::format("{}expert_used_count is {} of {} experts", prefix, used, experts);
    }
    // A model without experts passes only if it names no expert groups.
    if (experts == 0) {
        if (groups != 0) return fmt::format("{}expert_group_count is {} without experts", prefix, groups);
        return std::nullopt;
    }
    if (used == 0) return fmt::format("{}expert_used_count is 0 of {} experts", prefix, experts);
    if (groups >= experts) return fmt::format("{}expert_group_count is {} of {} experts", prefix, groups, experts);
    // A group count of 0 or 1 skips this check. Otherwise the groups must split the experts
    // evenly, and the groups used must be at least 1 and fewer than the groups.
    if (groups > 1 && (experts % groups != 0 || groups_used == 0 || groups_used >= groups)) {
        return fmt::format("{}expert groups do not divide {} experts: {} groups, {} used", prefix, experts, groups,
                           groups_used);
    }
    return std::nullopt;
}

}  // namespace

Result<ModelMetadata> read_model_metadata(const std::filesystem::path& path) {
    gguf_init_params params{};
    params.no_alloc = true;
    params.ctx = nullptr;  // the header only: no tensor is read
    // A null context means the library could not parse the header; that is the only error this
    // function returns.
    const GgufPtr ctx(gguf_init_from_file(path.c_str(), params));
    if (!ctx) return Error("not a GGUF file the inference library can read");
    const Header header(ctx.get());

    ModelMetadata m;
    m.architecture = header.text("general.architecture").value_or("");
    if (m.architecture.empty()) return m;  // the library refuses a file without one
    // Every model key below is looked up under this prefix; an architecture "x" reads
    // "x.block_count".
    const std::string p = m.architecture + ".";
    m.block_count = header.u32(p + "block_count");
    m.nextn_predict_layers = header.u32(p + "nextn_predict_layers");
    m.expert_count = header.u32(p + "expert_count");
    // The per-layer read needs block_count, which is why it is read first.
    m.expert_used_counts = header.per_layer_u32(p + "expert_used_count", m.block_count);
    m.expert_group_count = header.u32(p + "expert_group_count");
    m.expert_group_used_count = header.u32(p + "expert_group_used_count");
    m.rope_scaling_type = header.text(p + "rope.scaling.type");
    // Each epsilon present as a float is kept with its full key, so that a fault can name the key.
    for (const char* key : {"attention.layer_norm_epsilon", "attention.layer_norm_rms_epsilon"}) {
        if (std::optional<float> eps = header.f32(p + key)) m.norm_epsilons.emplace_back(p + key, *eps);
    }
    m.tokenizer_model = header.text("tokenizer.ggml.model");
    const int64_t tensor_count = gguf_get_n_tensors(ctx.get());
    m.tensors.reserve(static_cast<std::size_t>(tensor_count));
    for (int64_t i = 0; i < tensor_count; ++i) {
        TensorDescription& t = m.tensors.emplace_back();
        t.name = gguf_get_tensor_name(ctx.get(), i);
        t.type = gguf_get_tensor_type(ctx.get(), i);
        // Copies as many dimension counts as t.ne holds from the library's per-tensor array.
        std::copy_n(gguf_get_tensor_ne(ctx.get(), i), t.ne.size(), t.ne.begin());
    }
    return m;
}

std::optional<std::string> metadata_fault(const ModelMetadata& m) {
    if (m.architecture.empty() || !m.block_count) return std::nullopt;  // the library refuses these itself
    const std::string prefix = m.architecture + ".";
    const std::uint32_t layers = *m.block_count;
    // Zero layers or more than 512 fail. A block_count of 600 gives "x.block_count is 600; the
    // library takes 1 to 512 layers".
    if (layers == 0 || layers > kLibraryMaxLayers) {
        return fmt::format("{}block_count is {}; the library takes 1 to {} layers", prefix, layers, kLibraryMaxLayers);
    }
    // nextn_predict_layers may equal the layer count but not exceed it.
    if (m.nextn_predict_layers && *m.nextn_predict_layers > layers) {
        return fmt::format("{}nextn_predict_layers is {} of {} layers", prefix, *m.nextn_predict_layers, layers);
    }
    if (std::optional<std::string> fault = expert_fault(m, prefix)) return fault;
    if (m.rope_scaling_type && !is_known_rope_scaling(*m.rope_scaling_type)) {
        return fmt::format("{}rope.scaling.type is not none, linear, yarn or longrope", prefix);
    }
    for (const auto& [key, eps] : m.norm_epsilons) {
        // The norms assert eps >= 0, which NaN fails too.
        if (!(eps >= 0.0f)) return fmt::format("{} is {}; it must be a number of at least 0", key, eps);
    }
    // Such a model loads, and its first tokenization stops the process.
    if (m.tokenizer_model && is_vocabulary_less(*m.tokenizer_model)) {
        return fmt::format("tokenizer.ggml.model is \"{}\": the model has no vocabulary", *m.tokenizer_model);
    }
    // Tensors are checked in file order, and the first one whose type has a fault ends the check.
    for (const TensorDescription& tensor : m.tensors) {
        if (std::optional<std::string> fault = tensor_type_fault(tensor)) return fault;
    }
    return std::nullopt;
}

}  // namespace corvalite::inference
