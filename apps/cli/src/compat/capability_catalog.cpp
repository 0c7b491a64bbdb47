#include "compat/capability_catalog.hpp"

#include <utility>

namespace corvalite {
namespace {

CapabilityCatalogModel catalog_model_new(std::string model_id, std::string display_name, std::string quant,
                                         double min_vram_gb, double min_ram_gb, double recommended_decode_tok_s) {
    return CapabilityCatalogModel{std::move(model_id), std::move(display_name), std::move(quant),
                                  min_vram_gb,         min_ram_gb,              recommended_decode_tok_s};
}

}  // namespace

CapabilityCatalog builtin_capability_catalog() {
    return CapabilityCatalog{
        "v1-fallback",
        "local",
        {
            {"coding",
             {
                 catalog_model_new("qwen2.5-coder-7b", "Qwen 2.5 Coder 7B", "Q4_K_M", 5.0, 8.0, 70),
                 catalog_model_new("starcoder2-7b", "StarCoder2 7B", "Q4_K_M", 5.0, 8.0, 65),
                 catalog_model_new("codestral-22b", "Codestral 22B", "Q4_K_M", 14.0, 20.0, 35),
                 catalog_model_new("granite-code-8b", "Granite Code 8B", "Q4_K_M", 5.5, 8.0, 62),
             }},
            {"general_chat",
             {
                 catalog_model_new("llama-3.2-3b-instruct", "Llama 3.2 3B Instruct", "Q4_K_M", 2.0, 6.0, 95),
                 catalog_model_new("phi-3-mini-instruct", "Phi-3 Mini Instruct", "Q4_K_M", 3.0, 6.0, 88),
                 catalog_model_new("llama-3-8b-instruct", "Llama 3 8B Instruct", "Q4_K_M", 5.0, 8.0, 70),
                 catalog_model_new("qwen2.5-14b-instruct", "Qwen 2.5 14B Instruct", "Q4_K_M", 9.0, 12.0, 50),
             }},
            {"math_reasoning",
             {
                 catalog_model_new("phi-4", "Phi-4", "Q4_K_M", 9.5, 12.0, 55),
                 catalog_model_new("gemma-2-9b-it", "Gemma 2 9B IT", "Q4_K_M", 6.0, 10.0, 68),
                 catalog_model_new("mixtral-8x7b-instruct", "Mixtral 8x7B Instruct", "Q3_K_M", 20.0, 28.0, 32),
             }},
            {"embeddings",
             {
                 catalog_model_new("nomic-embed-text", "Nomic Embed Text", "Q4_K_M", 0.5, 4.0, 140),
                 catalog_model_new("mxbai-embed-large", "Mxbai Embed Large", "Q4_K_M", 0.8, 4.0, 120),
                 catalog_model_new("all-minilm-l6-v2", "all-MiniLM-L6-v2", "Q8_0", 0.5, 4.0, 155),
             }},
        },
    };
}

SourcedCatalog catalog_or_builtin(Result<CapabilityCatalog> fetched) {
    if (fetched.ok()) return SourcedCatalog{std::move(fetched).value(), std::string(kRemoteCatalogSource)};
    return SourcedCatalog{builtin_capability_catalog(), std::string(kFallbackCatalogSource)};
}

}  // namespace corvalite
