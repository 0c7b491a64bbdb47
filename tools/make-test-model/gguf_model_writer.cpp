/*
 * Writes a small llama-architecture GGUF model whose tokenizer is copied from an existing GGUF
 * vocabulary file and whose weights are seeded pseudo-random values. write_float_model reads the
 * vocabulary, sets the model metadata and copies every tokenizer.* key, and registers the tensors
 * listed by plan_tensors. It then writes the header alone and streams each tensor's data in the
 * same order, filled by fill_tensor and padded to the alignment. With eog_bias set, the weights
 * are arranged so the end-of-sequence token is favoured. Failures come back as text; an empty
 * string means success.
 */
#include "gguf_model_writer.hpp"

#include <cstdio>
#include <memory>
#include <string_view>
#include <vector>

#include <ggml-cpp.h>

#include "weights.hpp"

namespace corvalite::testmodel {
namespace {

// Deleter so the output file is closed on every early return.
struct FileClose {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

// Scale passed to fill_uniform for every random tensor.
constexpr float kWeightScale = 0.02f;
// The weight the end-of-sequence row of the output head gives to the constant first component; it
// is large next to kWeightScale.
constexpr float kEogLogitWeight = 16.0f;

// Copies one key of the vocabulary file, whatever its type.
void copy_key(gguf_context* dst, const gguf_context* src, std::int64_t id) {
    // Each scalar type is copied with its own getter and setter. String arrays are copied item by
    // item, since their items are separate strings; other arrays copy their raw data block. Types
    // not listed are skipped without an error.
    const char* key = gguf_get_key(src, id);
    switch (gguf_get_kv_type(src, id)) {
        case GGUF_TYPE_UINT8: gguf_set_val_u8(dst, key, gguf_get_val_u8(src, id)); break;
        case GGUF_TYPE_INT8: gguf_set_val_i8(dst, key, gguf_get_val_i8(src, id)); break;
        case GGUF_TYPE_UINT16: gguf_set_val_u16(dst, key, gguf_get_val_u16(src, id)); break;
        case GGUF_TYPE_INT16: gguf_set_val_i16(dst, key, gguf_get_val_i16(src, id)); break;
        case GGUF_TYPE_UINT32: gguf_set_val_u32(dst, key, gguf_get_val_u32(src, id)); break;
        case GGUF_TYPE_INT32: gguf_set_val_i32(dst, key, gguf_get_val_i32(src, id)); break;
        case GGUF_TYPE_FLOAT32: gguf_set_val_f32(dst, key, gguf_get_val_f32(src, id)); break;
        case GGUF_TYPE_UINT64: gguf_set_val_u64(dst, key, gguf_get_val_u64(src, id)); break;
        case GGUF_TYPE_INT64: gguf_set_val_i64(dst, key, gguf_get_val_i64(src, id)); break;
        case GGUF_TYPE_FLOAT64: gguf_set_val_f64(dst, key, gguf_get_val_f64(src, id)); break;
        case GGUF_TYPE_BOOL: gguf_set_val_bool(dst, key, gguf_get_val_bool(src, id)); break;
        case GGUF_TYPE_STRING: gguf_set_val_str(dst, key, gguf_get_val_str(src, id)); break;
        case GGUF_TYPE_ARRAY: {
            const enum gguf_type type = gguf_get_arr_type(src, id);
            const std::size_t n = gguf_get_arr_n(src, id);
            if (type == GGUF_TYPE_STRING) {
                std::vector<const char*> items(n);
                for (std::size_t i = 0; i < n; ++i) items[i] = gguf_get_arr_str(src, id, i);
                gguf_set_arr_str(dst, key, items.data(), n);
            } else {
                gguf_set_arr_data(dst, key, type, gguf_get_arr_data(src, id), n);
            }
            break;
        }
        default: break;
    }
}

// What goes into one tensor, besides its random part.
enum class Fill { Random, Ones, TokenEmbedding, ResidualOutput, OutputHead };

// ne0 is the length of one row (the fastest axis) and ne1 the number of rows.
struct TensorPlan {
    std::string name;
    std::int64_t ne0, ne1;  // ne1 = 1 for vectors
    Fill fill;
};

std::vector<TensorPlan> plan_tensors(const ModelOptions& o, std::int64_t n_vocab) {
    const std::int64_t embd = o.embd, ff = o.ff;
    // Keys and values span kv_heads heads of the query head size: embd 64, heads 8 and kv_heads 2
    // give 64 / 8 * 2 = 16. The division is integer, so a remainder of embd / heads is lost.
    const std::int64_t embd_kv = embd / o.heads * o.kv_heads;
    std::vector<TensorPlan> plan;
    // This order is both the header's tensor order and the data order, so the writing loop can
    // walk the same list.
    plan.push_back({"token_embd.weight", embd, n_vocab, Fill::TokenEmbedding});
    for (std::uint32_t l = 0; l < o.layers; ++l) {
        const std::string p = "blk." + std::to_string(l) + ".";
        plan.push_back({p + "attn_norm.weight", embd, 1, Fill::Ones});
        plan.push_back({p + "attn_q.weight", embd, embd, Fill::Random});
        plan.push_back({p + "attn_k.weight", embd, embd_kv, Fill::Random});
        plan.push_back({p + "attn_v.weight", embd, embd_kv, Fill::Random});
        plan.push_back({p + "attn_output.weight", embd, embd, Fill::ResidualOutput});
        plan.push_back({p + "ffn_norm.weight", embd, 1, Fill::Ones});
        plan.push_back({p + "ffn_gate.weight", embd, ff, Fill::Random});
        plan.push_back({p + "ffn_down.weight", ff, embd, Fill::ResidualOutput});
        plan.push_back({p + "ffn_up.weight", embd, ff, Fill::Random});
    }
    plan.push_back({"output_norm.weight", embd, 1, Fill::Ones});
    plan.push_back({"output.weight", embd, n_vocab, Fill::OutputHead});
    return plan;
}

// The end-of-generation bias: every token embedding carries a constant first component
// that no layer writes to (row 0 of the residual outputs is zero), and only the
// end-of-generation row of the output head reads it, so that token always wins.
void fill_tensor(std::vector<float>& v, const TensorPlan& t, const ModelOptions& o, std::uint32_t eos,
                 unsigned threads) {
    // One buffer is reused for every tensor, so it is resized on each call.
    v.resize(static_cast<std::size_t>(t.ne0 * t.ne1));
    // Norm weights are all ones so normalization does not rescale. They return before the random
    // fill and before the bias.
    if (t.fill == Fill::Ones) {
        std::fill(v.begin(), v.end(), 1.0f);
        return;
    }
    fill_uniform(v.data(), v.size(), o.seed, t.name, kWeightScale, threads);
    if (!o.eog_bias) {
        return;
    }
    const auto row0 = static_cast<std::size_t>(t.ne0);
    switch (t.fill) {
        case Fill::TokenEmbedding:
            // Each token's row has ne0 values: with embd 64, token r starts at v[r * 64], and that
            // first component becomes 1.
            for (std::int64_t r = 0; r < t.ne1; ++r) v[r * t.ne0] = 1.0f;
            break;
        // Zeroing the first ne0 values clears output row 0, so attention and the feed-forward
        // block add nothing to component 0 of the residual stream.
        case Fill::ResidualOutput: std::fill(v.begin(), v.begin() + row0, 0.0f); break;
        case Fill::OutputHead:
            // Only the end-of-sequence row reads component 0; every other row's first weight is 0.
            for (std::int64_t r = 0; r < t.ne1; ++r) v[r * t.ne0] = r == eos ? kEogLogitWeight : 0.0f;
            break;
        default: break;
    }
}

}  // namespace

std::string write_float_model(const ModelOptions& o, bool f16, const std::string& vocab_path,
                              const std::string& out_path, unsigned threads) {
    // With no_alloc true only the metadata is read, not the tensor data.
    gguf_context_ptr vocab(gguf_init_from_file(vocab_path.c_str(), gguf_init_params{true, nullptr}));
    if (!vocab) {
        return "cannot read the vocabulary file " + vocab_path;
    }
    const std::int64_t tokens_id = gguf_find_key(vocab.get(), "tokenizer.ggml.tokens");
    const std::int64_t eos_id = gguf_find_key(vocab.get(), "tokenizer.ggml.eos_token_id");
    if (tokens_id < 0 || eos_id < 0) {
        return "the vocabulary file has no tokenizer tokens or end-of-sequence id: " + vocab_path;
    }
    const auto n_vocab = static_cast<std::int64_t>(gguf_get_arr_n(vocab.get(), tokens_id));
    const std::uint32_t eos = gguf_get_val_u32(vocab.get(), eos_id);

    gguf_context_ptr out(gguf_init_empty());
    gguf_context* g = out.get();
    gguf_set_val_str(g, "general.architecture", "llama");
    gguf_set_val_str(g, "general.name", "corvalite test model");
    // 1 marks mostly-f16 weights and 0 all-f32; vectors stay f32 either way.
    gguf_set_val_u32(g, "general.file_type", f16 ? 1 : 0);
    gguf_set_val_u32(g, "llama.vocab_size", static_cast<std::uint32_t>(n_vocab));
    gguf_set_val_u32(g, "llama.context_length", o.context);
    gguf_set_val_u32(g, "llama.embedding_length", o.embd);
    gguf_set_val_u32(g, "llama.block_count", o.layers);
    gguf_set_val_u32(g, "llama.feed_forward_length", o.ff);
    // The rotary dimension is the head size, embd / heads.
    gguf_set_val_u32(g, "llama.rope.dimension_count", o.embd / o.heads);
    gguf_set_val_f32(g, "llama.rope.freq_base", 10000.0f);
    gguf_set_val_u32(g, "llama.attention.head_count", o.heads);
    gguf_set_val_u32(g, "llama.attention.head_count_kv", o.kv_heads);
    gguf_set_val_f32(g, "llama.attention.layer_norm_rms_epsilon", 1e-5f);
    // Only tokenizer.* keys are copied, so the model metadata set above is not overwritten.
    for (std::int64_t i = 0; i < gguf_get_n_kv(vocab.get()); ++i) {
        if (std::string_view(gguf_get_key(vocab.get(), i)).starts_with("tokenizer.")) {
            copy_key(g, vocab.get(), i);
        }
    }

    const std::vector<TensorPlan> plan = plan_tensors(o, n_vocab);
    // A no_alloc context sized for tensor headers alone (one overhead per tensor, plus one). The
    // tensors carry shape, type and name, never data.
    ggml_context_ptr meta(ggml_init(ggml_init_params{ggml_tensor_overhead() * (plan.size() + 1), nullptr, true}));
    for (const TensorPlan& t : plan) {
        // Only matrices become f16; norm vectors (ne1 1) stay f32 in both modes.
        const bool matrix = t.ne1 > 1;
        const ggml_type type = matrix && f16 ? GGML_TYPE_F16 : GGML_TYPE_F32;
        ggml_tensor* tensor =
            matrix ? ggml_new_tensor_2d(meta.get(), type, t.ne0, t.ne1) : ggml_new_tensor_1d(meta.get(), type, t.ne0);
        ggml_set_name(tensor, t.name.c_str());
        gguf_add_tensor(g, tensor);
    }

    std::unique_ptr<std::FILE, FileClose> file(std::fopen(out_path.c_str(), "wb"));
    // only_meta writes the header and tensor infos; the data section is written by hand below, so
    // it must match the offsets those infos imply.
    if (!file || !gguf_write_to_file_ptr(g, file.get(), /*only_meta=*/true)) {
        return "cannot write " + out_path;
    }
    // Tensor data follows the header in plan order, each padded to the file's alignment.
    const std::size_t alignment = gguf_get_alignment(g);
    std::vector<float> values;
    std::vector<ggml_fp16_t> halves;
    const std::vector<char> zeros(alignment, 0);
    for (std::size_t i = 0; i < plan.size(); ++i) {
        fill_tensor(values, plan[i], o, eos, threads);
        const void* data = values.data();
        std::size_t bytes = values.size() * sizeof(float);
        if (f16 && plan[i].ne1 > 1) {
            halves.resize(values.size());
            ggml_fp32_to_fp16_row(values.data(), halves.data(), static_cast<std::int64_t>(values.size()));
            data = halves.data();
            bytes = halves.size() * sizeof(ggml_fp16_t);
        }
        // Pads each tensor to the next multiple of the alignment: alignment 32 and 100 bytes give
        // (32 - 4) % 32 = 28, while 96 bytes give 0 thanks to the outer modulo.
        const std::size_t pad = (alignment - bytes % alignment) % alignment;
        if (std::fwrite(data, 1, bytes, file.get()) != bytes || std::fwrite(zeros.data(), 1, pad, file.get()) != pad) {
            return "cannot write " + out_path;
        }
    }
    // fclose is checked because buffered writes can first fail on close. release() hands over
    // ownership so the deleter does not close the file a second time.
    if (std::fclose(file.release()) != 0) {
        return "cannot write " + out_path;
    }
    return {};
}

}  // namespace corvalite::testmodel
