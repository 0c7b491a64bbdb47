/*
 * Supplies the built-in capability catalogue and chooses between it and a fetched one.
 * catalog_or_builtin takes the outcome of a fetch. It either moves the fetched catalogue out with
 * the remote source text, or builds the built-in catalogue with the fallback source text. Either
 * way the caller gets a usable catalogue.
 */
#include "compat/capability_catalog.hpp"

#include <utility>

namespace corvalite {

// Built anew on each call. Every capability here lists at least one model, so the result is never
// empty. Every model also gives a quantisation and a speed, so those optional fields are always
// set.
CapabilityCatalog builtin_capability_catalog() {
    // Each model: id, display name, quantisation, least VRAM and RAM (GB), recommended decode speed (tokens/s).
    return CapabilityCatalog{
        "v1-fallback",
        "local",
        {
            {"coding",
             {
                 {"qwen2.5-coder-7b", "Qwen 2.5 Coder 7B", "Q4_K_M", 5.0, 8.0, 70},
                 {"starcoder2-7b", "StarCoder2 7B", "Q4_K_M", 5.0, 8.0, 65},
                 {"codestral-22b", "Codestral 22B", "Q4_K_M", 14.0, 20.0, 35},
                 {"granite-code-8b", "Granite Code 8B", "Q4_K_M", 5.5, 8.0, 62},
             }},
            {"general_chat",
             {
                 {"llama-3.2-3b-instruct", "Llama 3.2 3B Instruct", "Q4_K_M", 2.0, 6.0, 95},
                 {"phi-3-mini-instruct", "Phi-3 Mini Instruct", "Q4_K_M", 3.0, 6.0, 88},
                 {"llama-3-8b-instruct", "Llama 3 8B Instruct", "Q4_K_M", 5.0, 8.0, 70},
                 {"qwen2.5-14b-instruct", "Qwen 2.5 14B Instruct", "Q4_K_M", 9.0, 12.0, 50},
             }},
            {"math_reasoning",
             {
                 {"phi-4", "Phi-4", "Q4_K_M", 9.5, 12.0, 55},
                 {"gemma-2-9b-it", "Gemma 2 9B IT", "Q4_K_M", 6.0, 10.0, 68},
                 {"mixtral-8x7b-instruct", "Mixtral 8x7B Instruct", "Q3_K_M", 20.0, 28.0, 32},
             }},
            {"embeddings",
             {
                 {"nomic-embed-text", "Nomic Embed Text", "Q4_K_M", 0.5, 4.0, 140},
                 {"mxbai-embed-large", "Mxbai Embed Large", "Q4_K_M", 0.8, 4.0, 120},
                 {"all-minilm-l6-v2", "all-MiniLM-L6-v2", "Q8_0", 0.5, 4.0, 155},
             }},
        },
    };
}

SourcedCatalog catalog_or_builtin(Result<CapabilityCatalog> fetched) {
    // The fetched value is moved out of the result, which consumes it. On the other branch the
    // error is neither inspected nor kept.
    if (fetched.ok()) return SourcedCatalog{std::move(fetched).value(), std::string(kRemoteCatalogSource)};
    return SourcedCatalog{builtin_capability_catalog(), std::string(kFallbackCatalogSource)};
}

}  // namespace corvalite
