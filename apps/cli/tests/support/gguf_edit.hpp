#pragma once
// Copies of a generated model with their header changed: one metadata value set to what
// a broken or hostile file could carry, the tensor data left as it is. Header only: the
// test programs that use it link the inference library, the support library does not.

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gguf.h>
#include <gtest/gtest.h>

namespace corvalite::testing {

/// Writes the model at `from` to `to` with its header changed by `edit`. The data section
/// follows the new header as it was, so the tensors' offsets still hold.
inline void write_edited_model(const std::filesystem::path& from, const std::filesystem::path& to,
                               const std::function<void(gguf_context*)>& edit) {
    gguf_init_params params{};
    params.no_alloc = true;
    params.ctx = nullptr;
    const std::unique_ptr<gguf_context, void (*)(gguf_context*)> ctx(gguf_init_from_file(from.c_str(), params),
                                                                     gguf_free);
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

/// Gives token `id` the text of token `like`: two tokens with one text, which the
/// library's vocabulary cannot hold.
inline void duplicate_token(gguf_context* ctx, std::size_t id, std::size_t like) {
    const int64_t key = gguf_find_key(ctx, "tokenizer.ggml.tokens");
    ASSERT_GE(key, 0);
    std::vector<std::string> tokens;
    for (std::size_t i = 0; i < gguf_get_arr_n(ctx, key); ++i) tokens.emplace_back(gguf_get_arr_str(ctx, key, i));
    tokens.at(id) = tokens.at(like);
    std::vector<const char*> texts;
    for (const std::string& t : tokens) texts.push_back(t.c_str());
    gguf_set_arr_str(ctx, "tokenizer.ggml.tokens", texts.data(), texts.size());
}

}  // namespace corvalite::testing
