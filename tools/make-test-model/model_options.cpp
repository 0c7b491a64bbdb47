/*
 * Turns the argument list into a checked Invocation. A preset gives a starting ModelOptions,
 * explicit options then override single fields, and validate rejects shapes that are inconsistent
 * or that Q4_K_M cannot store. parse_command_line scans the arguments twice: first only for
 * --preset, then for everything else. It stops at the first problem and explains it in
 * ParseOutcome::error. The invocation is set only when both paths are given and validate returns
 * an empty text.
 */
#include "model_options.hpp"

#include <charconv>
#include <string_view>
#include <utility>

namespace corvalite::testmodel {
namespace {

// The whole text must be digits: "12x", "-3", "+3" and values beyond 64 bits are all rejected.
bool parse_unsigned(const std::string& text, std::uint64_t& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && !text.empty();
}

// Only these exact lowercase names are accepted; anything else gives nullopt.
std::optional<WeightType> parse_type(const std::string& text) {
    if (text == "f32") return WeightType::F32;
    if (text == "f16") return WeightType::F16;
    if (text == "q4_k_m") return WeightType::Q4_K_M;
    return std::nullopt;
}

}  // namespace

// Fields a preset does not set keep the ModelOptions defaults, so "tiny" keeps 2 layers, 4 heads,
// 2 kv heads and a 2048 context, giving 256 / 4 = 64 values per head.
std::optional<ModelOptions> preset(const std::string& name) {
    if (name == "tiny") {
        // Stored like the canonical model (Q4_K_M), so the tests run the same K-quant
        // kernels users run; the K-quant blocks need widths that are multiples of 256.
        ModelOptions o;
        o.embd = 256;
        o.ff = 768;
        o.type = WeightType::Q4_K_M;
        return o;
    }
    // 2048 / 32 gives 64 per head, and 32 / 4 gives 8 heads per kv head; both widths are multiples
    // of 256, as Q4_K_M requires.
    if (name == "tinyllama-shape") {
        ModelOptions o;
        o.layers = 22;
        o.embd = 2048;
        o.ff = 5632;
        o.heads = 32;
        o.kv_heads = 4;
        o.type = WeightType::Q4_K_M;
        return o;
    }
    return std::nullopt;
}

std::string usage_text() {
    return "usage: make-test-model --vocab FILE --out FILE [--preset tiny|tinyllama-shape]\n"
           "                       [--layers N] [--embd N] [--ff N] [--heads N] [--kv-heads N]\n"
           "                       [--context N] [--type f32|f16|q4_k_m] [--seed N] [--eog-bias]\n"
           "                       [--threads N] [--verbose]\n"
           "Writes a llama-architecture GGUF model with deterministic weights and the tokenizer\n"
           "of the vocabulary file. The same options always give the same bytes.\n";
}

std::string validate(const ModelOptions& o) {
    // Zero is checked first, so the modulo by heads and kv_heads below never divides by zero.
    if (o.layers == 0 || o.embd == 0 || o.ff == 0 || o.heads == 0 || o.kv_heads == 0 || o.context == 0) {
        return "every size must be at least 1";
    }
    if (o.embd % o.heads != 0) return "--embd must be a multiple of --heads";
    if (o.heads % o.kv_heads != 0) return "--heads must be a multiple of --kv-heads";
    // With the defaults (embd 128), choosing --type q4_k_m is rejected because 128 % 256 is not 0.
    if (o.type == WeightType::Q4_K_M && (o.embd % 256 != 0 || o.ff % 256 != 0)) {
        return "q4_k_m needs --embd and --ff to be multiples of 256";
    }
    return {};
}

ParseOutcome parse_command_line(const std::vector<std::string>& args) {
    ParseOutcome outcome;
    Invocation inv;
    // The preset is applied first, so explicit sizes override it whatever the order.
    for (std::size_t i = 0; i + 1 < args.size(); ++i) {
        if (args[i] == "--preset") {
            auto p = preset(args[i + 1]);
            if (!p) {
                outcome.error = "unknown preset: " + args[i + 1];
                return outcome;
            }
            inv.model = *p;
        }
    }
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // --help returns at once, but only once the loop reaches it: an earlier bad argument
        // returns its error first.
        if (a == "--help" || a == "-h") {
            outcome.help = true;
            return outcome;
        }
        if (a == "--eog-bias") {
            inv.model.eog_bias = true;
            continue;
        }
        if (a == "--verbose") {
            inv.verbose = true;
            continue;
        }
        // Every other option consumes the next argument as its value, even one that starts with
        // "--".
        if (i + 1 >= args.size()) {
            outcome.error = "missing value after " + a;
            return outcome;
        }
        const std::string& v = args[++i];
        // Maps each count option to its uint32 field; values above 0xffffffff are rejected, so the
        // cast below never truncates, and --layers 4294967296 is refused.
        const std::pair<std::string_view, std::uint32_t*> counts[] = {
            {"--layers", &inv.model.layers}, {"--embd", &inv.model.embd},         {"--ff", &inv.model.ff},
            {"--heads", &inv.model.heads},   {"--kv-heads", &inv.model.kv_heads}, {"--context", &inv.model.context},
            {"--threads", &inv.threads},
        };
        bool known = false;
        for (const auto& [name, field] : counts) {
            if (a != name) continue;
            known = true;
            std::uint64_t n = 0;
            if (!parse_unsigned(v, n) || n > 0xffffffffu) {
                outcome.error = "not a count: " + a + " " + v;
                return outcome;
            }
            *field = static_cast<std::uint32_t>(n);
        }
        // The value of --preset was already applied by the first loop, so here it is only skipped.
        if (known || a == "--preset") {
            continue;
        }
        if (a == "--vocab") {
            inv.vocab_path = v;
        } else if (a == "--out") {
            inv.out_path = v;
        } else if (a == "--type") {
            auto t = parse_type(v);
            if (!t) {
                outcome.error = "unknown type: " + v;
                return outcome;
            }
            inv.model.type = *t;
        } else if (a == "--seed") {
            // The seed is parsed into the full 64-bit range, with no 32-bit limit.
            if (!parse_unsigned(v, inv.model.seed)) {
                outcome.error = "not a seed: " + v;
                return outcome;
            }
        } else {
            outcome.error = "unknown option: " + a;
            return outcome;
        }
    }
    // These checks run after every argument, so option order never matters for them.
    if (inv.vocab_path.empty() || inv.out_path.empty()) {
        outcome.error = "--vocab and --out are required";
        return outcome;
    }
    // Validation sees the shape after all overrides, so "--preset tiny --embd 300" fails the
    // multiple-of-256 rule.
    if (std::string problem = validate(inv.model); !problem.empty()) {
        outcome.error = problem;
        return outcome;
    }
    outcome.invocation = inv;
    return outcome;
}

}  // namespace corvalite::testmodel
