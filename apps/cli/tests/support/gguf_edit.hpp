#pragma once
// Copies of a generated model with their header changed: one metadata value set to what
// a broken or hostile file could carry, the tensor data left as it is. Header only: the
// test programs that use it link the inference library, the support library does not.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <gguf.h>
#include <gtest/gtest.h>

namespace corvalite::testing {

using GgufHeader = std::unique_ptr<gguf_context, void (*)(gguf_context*)>;

/// The header of the model at `path` (no tensor data); null when it is no GGUF file.
inline GgufHeader read_gguf_header(const std::filesystem::path& path) {
    gguf_init_params params{};
    params.no_alloc = true;
    params.ctx = nullptr;
    return GgufHeader(gguf_init_from_file(path.c_str(), params), gguf_free);
}

/// Writes the model at `from` to `to` with its header changed by `edit`. The data section
/// follows the new header as it was, so the tensors' offsets still hold.
inline void write_edited_model(const std::filesystem::path& from, const std::filesystem::path& to,
                               const std::function<void(gguf_context*)>& edit) {
    const GgufHeader ctx = read_gguf_header(from);
    ASSERT_TRUE(ctx) << from;
    const std::size_t data_offset = gguf_get_data_offset(ctx.get());
    edit(ctx.get());
    std::vector<char> header(gguf_get_meta_size(ctx.get()));
    gguf_get_meta_data(ctx.get(), header.data());

    std::ifstream in(from, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(data_offset));
    std::ofstream out(to, std::ios::binary | std::ios::trunc);
    out.write(header.data(), static_cast<std::streamsize>(header.size()));
    out << in.rdbuf();
    ASSERT_TRUE(out.good()) << to;
}

/// Writes the model at `from` to `to` with tensor `name` stored as `type`: the header says
/// so and the data section is laid out anew, each tensor's bytes cut or padded with zeros
/// to its new size, so that the file is consistent and only the type is wrong.
inline void write_retyped_model(const std::filesystem::path& from, const std::filesystem::path& to,
                                const std::string& name, ggml_type type) {
    const GgufHeader ctx = read_gguf_header(from);
    ASSERT_TRUE(ctx) << from;
    const std::size_t old_data = gguf_get_data_offset(ctx.get());
    const int64_t count = gguf_get_n_tensors(ctx.get());
    std::vector<std::size_t> old_offsets, old_sizes;
    for (int64_t i = 0; i < count; ++i) {
        old_offsets.push_back(gguf_get_tensor_offset(ctx.get(), i));
        old_sizes.push_back(gguf_get_tensor_size(ctx.get(), i));
    }
    gguf_set_tensor_type(ctx.get(), name.c_str(), type);
    std::vector<char> header(gguf_get_meta_size(ctx.get()));
    gguf_get_meta_data(ctx.get(), header.data());

    std::ifstream in(from, std::ios::binary);
    std::string data(std::istreambuf_iterator<char>(in), {});
    std::string body;
    for (int64_t i = 0; i < count; ++i) {
        body.resize(gguf_get_tensor_offset(ctx.get(), i), '\0');
        const std::size_t size = gguf_get_tensor_size(ctx.get(), i);
        body += data.substr(old_data + old_offsets[i], std::min(size, old_sizes[i]));
        body.resize(gguf_get_tensor_offset(ctx.get(), i) + size, '\0');
    }
    const std::size_t alignment = gguf_get_alignment(ctx.get());
    body.resize((body.size() + alignment - 1) / alignment * alignment, '\0');
    std::ofstream out(to, std::ios::binary | std::ios::trunc);
    out.write(header.data(), static_cast<std::streamsize>(header.size()));
    out.write(body.data(), static_cast<std::streamsize>(body.size()));
    ASSERT_TRUE(out.good()) << to;
}

/// Rewrites the vocabulary's token texts with `change`.
inline void edit_token_texts(gguf_context* ctx, const std::function<void(std::vector<std::string>&)>& change) {
    const int64_t key = gguf_find_key(ctx, "tokenizer.ggml.tokens");
    ASSERT_GE(key, 0);
    std::vector<std::string> tokens;
    for (std::size_t i = 0; i < gguf_get_arr_n(ctx, key); ++i) tokens.emplace_back(gguf_get_arr_str(ctx, key, i));
    change(tokens);
    std::vector<const char*> texts;
    for (const std::string& t : tokens) texts.push_back(t.c_str());
    gguf_set_arr_str(ctx, "tokenizer.ggml.tokens", texts.data(), texts.size());
}

/// Gives token `id` the text of token `like`: two tokens with one text, which the
/// library's vocabulary cannot hold.
inline void duplicate_token(gguf_context* ctx, std::size_t id, std::size_t like) {
    edit_token_texts(ctx, [&](std::vector<std::string>& tokens) { tokens.at(id) = tokens.at(like); });
}

}  // namespace corvalite::testing
