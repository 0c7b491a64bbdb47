/*
 * Builds the built-in catalogue as a brace list of ModelInfo aggregates, one per model, and
 * returns it by value, so every call yields a fresh vector that callers may copy or change freely.
 * The filter and query walks keep a pointer into whatever vector they are given, so a caller must
 * hold the result in a variable for as long as a walk runs rather than pass the temporary. Each
 * entry's brace list is positional and follows ModelInfo's field order, so reordering or inserting
 * a field there would shift values between fields of the same type without a compile error.
 */
#include "compat/model_catalog.hpp"

namespace corvalite {
namespace {

// The one source text shared by every entry; the pointer converts to the std::string source field
// as each entry is built.
constexpr const char* kSource = "HuggingFace";

}  // namespace

// The data keeps rules that other code may lean on: in each entry min_vram_gb is below
// recommended_vram_gb, each context list ascends, and each entry names a quantisation. The
// video-memory filters look only at min_vram_gb, so a range of 10 to 16 keeps the six entries
// whose minimum is 10, 14 or 16 and drops those needing 6.5 or 20. parameter_size is display text
// such as "8x7B" or "3.8B", not a number, so ordering entries by size would need parsing first.
std::vector<ModelInfo> builtin_model_catalog() {
    // One model to two lines; the formatter would give each field a line of its own.
    // clang-format off
    // id, name, description, vendor, family, parameter size, context sizes, tags, source,
    // recommended quantisation, minimum and recommended video memory (GB).
    return {
        {"llama-3.1-8b", "Llama 3.1 8B", "Meta's Llama 3.1 8B parameter model", "Meta", "Llama", "8B",
         {8192, 32768, 128000}, {"multilingual", "instruction-tuned"}, kSource, "Q4_K_M", 6.0f, 8.0f},
        {"llama-3.1-70b", "Llama 3.1 70B", "Meta's Llama 3.1 70B parameter model", "Meta", "Llama", "70B",
         {8192, 32768, 128000}, {"multilingual", "instruction-tuned"}, kSource, "Q4_K_M", 40.0f, 48.0f},
        {"llama-3.1-405b", "Llama 3.1 405B", "Meta's Llama 3.1 405B parameter flagship model", "Meta", "Llama", "405B",
         {8192, 32768, 128000}, {"multilingual", "instruction-tuned", "frontier"}, kSource, "Q4_K_M", 230.0f, 256.0f},
        {"llama-3.2-1b", "Llama 3.2 1B", "Meta's Llama 3.2 lightweight 1B model", "Meta", "Llama", "1B",
         {8192, 32768}, {"edge", "mobile"}, kSource, "Q8_0", 1.5f, 4.0f},
        {"llama-3.2-3b", "Llama 3.2 3B", "Meta's Llama 3.2 3B model", "Meta", "Llama", "3B",
         {8192, 32768}, {"edge", "multilingual"}, kSource, "Q8_0", 2.5f, 6.0f},
        {"mistral-7b", "Mistral 7B", "Mistral AI's 7B base model", "Mistral", "Mistral", "7B",
         {8192, 32768}, {"base"}, kSource, "Q4_K_M", 5.0f, 8.0f},
        {"mistral-nemo-12b", "Mistral Nemo 12B", "Mistral's 12B enterprise-grade model", "Mistral", "Mistral", "12B",
         {128000}, {"enterprise", "long-context"}, kSource, "Q4_K_M", 8.0f, 12.0f},
        {"mixtral-8x7b", "Mixtral 8x7B", "Mixture of Experts model with 8 experts", "Mistral", "Mixtral", "8x7B",
         {32768}, {"moe", "multilingual"}, kSource, "Q4_K_M", 24.0f, 32.0f},
        {"mixtral-8x22b", "Mixtral 8x22B", "Large MoE model with 8x22B experts", "Mistral", "Mixtral", "8x22B",
         {65536}, {"moe", "large"}, kSource, "Q4_K_M", 80.0f, 96.0f},
        {"codestral-22b", "Codestral 22B", "Specialized code generation model", "Mistral", "Codestral", "22B",
         {32768}, {"code", "fill-in-middle"}, kSource, "Q4_K_M", 14.0f, 24.0f},
        {"qwen2.5-7b", "Qwen 2.5 7B", "Alibaba's Qwen 2.5 7B model", "Alibaba", "Qwen", "7B",
         {32768, 131072}, {"multilingual", "chinese"}, kSource, "Q4_K_M", 5.0f, 8.0f},
        {"qwen2.5-14b", "Qwen 2.5 14B", "Qwen 2.5 14B model", "Alibaba", "Qwen", "14B",
         {32768, 131072}, {"multilingual"}, kSource, "Q4_K_M", 10.0f, 16.0f},
        {"qwen2.5-72b", "Qwen 2.5 72B", "Qwen 2.5 72B large model", "Alibaba", "Qwen", "72B",
         {32768, 131072}, {"multilingual", "large"}, kSource, "Q4_K_M", 42.0f, 48.0f},
        {"qwen2.5-coder-7b", "Qwen 2.5 Coder 7B", "Code-specialized version of Qwen 2.5", "Alibaba", "Qwen", "7B",
         {32768, 131072}, {"code"}, kSource, "Q4_K_M", 5.0f, 8.0f},
        {"phi-4-14b", "Phi-4 14B", "Microsoft's Phi-4 model", "Microsoft", "Phi", "14B",
         {16384}, {"efficient"}, kSource, "Q4_K_M", 10.0f, 16.0f},
        {"phi-3.5-mini-3.8b", "Phi-3.5 Mini 3.8B", "Small but capable model", "Microsoft", "Phi", "3.8B",
         {128000}, {"edge", "long-context"}, kSource, "Q8_0", 3.0f, 6.0f},
        {"phi-3-medium-14b", "Phi-3 Medium 14B", "Mid-size Phi-3 model", "Microsoft", "Phi", "14B",
         {128000}, {"long-context"}, kSource, "Q4_K_M", 10.0f, 16.0f},
        {"gemma-2-2b", "Gemma 2 2B", "Google's lightweight Gemma 2 model", "Google", "Gemma", "2B",
         {8192}, {"lightweight"}, kSource, "Q8_0", 2.0f, 4.0f},
        {"gemma-2-9b", "Gemma 2 9B", "Google's Gemma 2 9B model", "Google", "Gemma", "9B",
         {8192}, {"knowledge-distillation"}, kSource, "Q4_K_M", 6.5f, 12.0f},
        {"gemma-2-27b", "Gemma 2 27B", "Google's Gemma 2 27B model", "Google", "Gemma", "27B",
         {8192}, {"large"}, kSource, "Q4_K_M", 16.0f, 24.0f},
        {"command-r-35b", "Command R 35B", "Cohere's RAG-optimized model", "Cohere", "Command", "35B",
         {128000}, {"rag", "long-context"}, kSource, "Q4_K_M", 22.0f, 32.0f},
        {"command-r-plus-104b", "Command R+ 104B", "Cohere's large reasoning model", "Cohere", "Command", "104B",
         {128000}, {"reasoning", "rag"}, kSource, "Q4_K_M", 64.0f, 80.0f},
        {"deepseek-v3-671b", "DeepSeek V3 671B", "DeepSeek's MoE flagship model", "DeepSeek", "DeepSeek", "671B",
         {64000}, {"moe", "frontier"}, kSource, "Q4_K_M", 400.0f, 512.0f},
        {"deepseek-coder-v2-16b", "DeepSeek Coder V2 16B", "Code-specialized MoE model", "DeepSeek", "DeepSeek", "16B",
         {128000}, {"code", "moe"}, kSource, "Q4_K_M", 10.0f, 16.0f},
        {"hermes-3-llama-3.1-8b", "Hermes 3 Llama 3.1 8B", "Fine-tuned Llama 3.1 by Nous", "Nous", "Hermes", "8B",
         {128000}, {"fine-tuned", "uncensored"}, kSource, "Q4_K_M", 6.0f, 8.0f},
        {"yi-1.5-9b", "Yi 1.5 9B", "01-ai's Yi model series", "01-ai", "Yi", "9B",
         {4096}, {"multilingual"}, kSource, "Q4_K_M", 6.5f, 12.0f},
        {"yi-1.5-34b", "Yi 1.5 34B", "Yi 1.5 34B model", "01-ai", "Yi", "34B",
         {4096}, {"multilingual", "large"}, kSource, "Q4_K_M", 20.0f, 32.0f},
    };
    // clang-format on
}

}  // namespace corvalite
