/*
 * Checks the text views of compatibility results and of the model list.
 * serialize_compatibility_result writes an indented JSON array with a fixed key order, and
 * render_compat_table writes a fixed-width table in input order. render_compat_pretty writes a
 * compatible section, then an incompatible one. Each renderer takes a flag that adds ANSI escape
 * codes; without it the text is plain.
 */
#include "compat/compat_render.hpp"

#include <gtest/gtest.h>

#include "compat/model_catalog.hpp"
#include "compat/model_filter.hpp"

namespace corvalite {
namespace {

// Built whole rather than field by field: GCC 12 warns falsely (-Wrestrict) on assigning
// short literals to the members.
CompatibilityResult fits() {
    // The aggregate order is name, id, compatible flag, tier, required and available memory,
    // speed, quantisation, context size, reason and confidence.
    return {"Llama 3.2 1B", "llama-3.2-1b", true,  HardwareTier::A, 1.5f, 24.0f,
            57820,          "Q8_0",         32768, std::nullopt,    0.95f};
}

CompatibilityResult too_big() {
    // The available figure is not a whole number, so views that print it in full show more digits
    // than the reason text does.
    return {"Llama 3.1 70B",
            "llama-3.1-70b",
            false,
            HardwareTier::A,
            40.0f,
            23.98828125f,
            8885,
            "Q4_K_M",
            std::nullopt,
            "Insufficient VRAM: need 40.0GB, have 24.0GB",
            0.95f};
}

// Takes the result by value and returns that copy with only the tier changed.
CompatibilityResult with_tier(CompatibilityResult r, HardwareTier tier) {
    r.tier = tier;
    return r;
}

TEST(SerializeCompatibilityResult, WritesKeysInOrderWithFloatsAndNulls) {
    // An empty list gives the two-character array with no newline.
    EXPECT_EQ(serialize_compatibility_result({}), "[]");
    CompatibilityResult odd = too_big();
    odd.model_name = "Quote \" and \\ and \xFF";
    odd.recommended_quantization.reset();
    // NaN has no JSON form, so it must come out as null, the same as an empty optional.
    odd.available_vram_gb = std::numeric_limits<float>::quiet_NaN();
    const std::string expected = R"([
  {
    "model_name": "Llama 3.2 1B",
    "model_id": "llama-3.2-1b",
    "is_compatible": true,
    "tier": "A",
    "required_vram_gb": 1.5,
    "available_vram_gb": 24.0,
    "estimated_tokens_per_sec": 57820,
    "recommended_quantization": "Q8_0",
    "max_context_size": 32768,
    "incompatibility_reason": null,
    "confidence": 0.95
  },
  {
    "model_name": "Quote \" and \\ and )"
                                 "\xEF\xBF\xBD"
                                 R"(",
    "model_id": "llama-3.1-70b",
    "is_compatible": false,
    "tier": "A",
    "required_vram_gb": 40.0,
    "available_vram_gb": null,
    "estimated_tokens_per_sec": 8885,
    "recommended_quantization": null,
    "max_context_size": null,
    "incompatibility_reason": "Insufficient VRAM: need 40.0GB, have 24.0GB",
    "confidence": 0.95
  }
])";
    // Floats keep at least one decimal (24.0, 40.0) and integers stay bare. Empty optionals and
    // NaN become null, quotes and backslashes are escaped, and the invalid byte in the name is
    // replaced instead of copied.
    EXPECT_EQ(serialize_compatibility_result({fits(), odd}), expected);
}

TEST(RenderCompatTable, HeaderRuleAndRows) {
    const std::string header =
        "\nModel                          | Status | Tier | VRAM  | Est. Tok/s\n"
        "───────────────────────────────┼────────┼──────┼───────┼───────────\n";
    // The header begins with a newline, and an empty list yields only the header and the rule.
    EXPECT_EQ(render_compat_table({}, false), header);

    CompatibilityResult long_name = with_tier(fits(), HardwareTier::D);
    long_name.model_name = std::string("Ünïcödé model with a name longer than thirty");
    long_name.estimated_tokens_per_sec = 4294967295u;
    const CompatibilityResult s_tier = with_tier(fits(), HardwareTier::S);
    const CompatibilityResult b_tier = with_tier(too_big(), HardwareTier::B);
    CompatibilityResult c_tier = with_tier(too_big(), HardwareTier::C);
    c_tier.required_vram_gb = 6.25f;
    // Rows keep input order. Names are cut to 30 characters, not bytes, so the accented name still
    // fills 30 columns. A speed wider than its column pushes the line out instead of being cut,
    // and memory has one decimal, so 6.25 prints as 6.2.
    EXPECT_EQ(render_compat_table({too_big(), fits(), long_name, s_tier, b_tier, c_tier}, false),
              header +
                  "Llama 3.1 70B                  | ✗ FAIL  |  🥈 A  |  40.0 |     8885\n"
                  "Llama 3.2 1B                   | ✓ PASS  |  🥈 A  |   1.5 |    57820\n"
                  "Ünïcödé model with a name long | ✓ PASS  |  ⚠️  D  |   1.5 | 4294967295\n"
                  "Llama 3.2 1B                   | ✓ PASS  |  🥇 S  |   1.5 |    57820\n"
                  "Llama 3.1 70B                  | ✗ FAIL  |  🥉 B  |  40.0 |     8885\n"
                  "Llama 3.1 70B                  | ✗ FAIL  |  📊 C  |   6.2 |     8885\n");
}

TEST(RenderCompatTable, ColoursHeaderAndStatus) {
    const std::string text = render_compat_table({fits(), too_big()}, true);
    // rfind at position 0 tests that the text starts with the bold header.
    EXPECT_EQ(text.rfind("\x1b[1m\nModel", 0), 0u);
    // The colour wraps the status word and its trailing space, so the padding sits inside the
    // escape codes.
    EXPECT_NE(text.find("| \x1b[32m✓ PASS \x1b[0m |"), std::string::npos);
    EXPECT_NE(text.find("| \x1b[31m✗ FAIL \x1b[0m |"), std::string::npos);
}

// Labels are padded to one width so the values line up; the optional lines come last.
const char* const kCompatibleBlock =
    "\n✓ Llama 3.2 1B\n"
    "  Tier:                A-TIER\n"
    "  Required VRAM:       1.5 GB VRAM\n"
    "  Est. Performance:    57820 tokens/sec\n"
    "  Recommended Quant:   Q8_0\n"
    "  Max Context:         32768 tokens\n";

TEST(RenderCompatPretty, CompatibleSectionOnly) {
    const std::string rule = "══════════════════════════════════════════════════\n";
    // The count heading shows even at zero, followed by the rule, and the incompatible section is
    // left out when it is empty.
    EXPECT_EQ(render_compat_pretty({}, false), "\n0 Compatible Models\n" + rule);
    CompatibilityResult bare = fits();
    bare.recommended_quantization.reset();
    bare.max_context_size.reset();
    bare.model_name = "Bare";
    bare.required_vram_gb = 6.0f;
    // Empty quantisation and context values drop their lines, and 6.0 prints as 6 here, while the
    // table would show 6.0.
    EXPECT_EQ(render_compat_pretty({fits(), bare}, false), "\n2 Compatible Models\n" + rule + kCompatibleBlock +
                                                               "\n✓ Bare\n"
                                                               "  Tier:                A-TIER\n"
                                                               "  Required VRAM:       6 GB VRAM\n"
                                                               "  Est. Performance:    57820 tokens/sec\n");
}

TEST(RenderCompatPretty, IncompatibleSectionAfterCompatible) {
    const std::string rule = "══════════════════════════════════════════════════\n";
    CompatibilityResult no_reason = too_big();
    no_reason.incompatibility_reason.reset();
    no_reason.model_name = "No Reason";
    no_reason.available_vram_gb = 0.0f;
    no_reason.required_vram_gb = 6.5f;
    // Sorted lists put incompatible results first; the view still shows the compatible section first.
    EXPECT_EQ(render_compat_pretty({too_big(), no_reason, fits()}, false),
              "\n1 Compatible Models\n" + rule + kCompatibleBlock + "\n\n2 Incompatible Models\n" + rule +
                  "\n✗ Llama 3.1 70B\n"
                  "  Reason:              Insufficient VRAM: need 40.0GB, have 24.0GB\n"
                  "  VRAM Shortfall:      Need 40 GB, have 23.988281 GB\n"
                  "\n✗ No Reason\n"
                  "  Reason:              Unknown\n"
                  "  VRAM Shortfall:      Need 6.5 GB, have 0 GB\n");
}

TEST(RenderCompatPretty, Colours) {
    const std::string text = render_compat_pretty({with_tier(fits(), HardwareTier::S), too_big()}, true);
    // Section headings are bold green or bold red, with the rule in the plain colour; the mark is
    // coloured and the name bold.
    EXPECT_EQ(text.rfind("\x1b[1;32m\n1 Compatible Models\n\x1b[0m\x1b[32m══", 0), 0u);
    EXPECT_NE(text.find("\n\x1b[32m✓\x1b[0m \x1b[1mLlama 3.2 1B\x1b[0m\n"), std::string::npos);
    EXPECT_NE(text.find("  Tier:                \x1b[1;92mS-TIER\x1b[0m\n"), std::string::npos);
    EXPECT_NE(text.find("\x1b[1;31m\n\n1 Incompatible Models\n\x1b[0m\x1b[31m══"), std::string::npos);
    EXPECT_NE(text.find("\n\x1b[31m✗\x1b[0m \x1b[1mLlama 3.1 70B\x1b[0m\n"), std::string::npos);
    // Each tier from A to D has its own colour code, which the loop finds in the single-result
    // view; S is checked above, in bold bright green.
    for (const auto& [tier, label] : {std::pair{HardwareTier::A, "\x1b[32mA-TIER"},
                                      {HardwareTier::B, "\x1b[36mB-TIER"},
                                      {HardwareTier::C, "\x1b[33mC-TIER"},
                                      {HardwareTier::D, "\x1b[31mD-TIER"}}) {
        EXPECT_NE(render_compat_pretty({with_tier(fits(), tier)}, true).find(label), std::string::npos)
            << tier_letter(tier);
    }
}

TEST(RenderModelList, HeadingCountAndEntries) {
    const auto catalog = builtin_model_catalog();
    // Even an empty list prints the heading and a count of zero.
    EXPECT_EQ(render_model_list({}, false), "[INFO] Supported AI Models\n\nTotal models: 0\n\n");

    ModelInfo no_quant = catalog[18];
    no_quant.recommended_quantization.reset();
    // Entries keep the order given, and whole-number memory shows without decimals. A model with
    // no recommended quantisation drops that line.
    EXPECT_EQ(render_model_list({catalog[3], catalog[1], no_quant}, false),
              "[INFO] Supported AI Models\n\nTotal models: 3\n\n"
              "• Llama 3.2 1B - Meta's Llama 3.2 lightweight 1B model\n"
              "  +- VRAM: 1.5 GB\n"
              "  +- Recommended: Q8_0\n\n"
              "• Llama 3.1 70B - Meta's Llama 3.1 70B parameter model\n"
              "  +- VRAM: 40 GB\n"
              "  +- Recommended: Q4_K_M\n\n"
              "• Gemma 2 9B - Google's Gemma 2 9B model\n"
              "  +- VRAM: 6.5 GB\n\n");

    // With colour, the heading is bold, the count dim, the bullet cyan, the name bold and the tree
    // marks dim.
    EXPECT_EQ(render_model_list({catalog[0]}, true),
              "\x1b[1m[INFO] Supported AI Models\x1b[0m\n\n\x1b[2mTotal models: 1\x1b[0m\n\n"
              "\x1b[36m•\x1b[0m \x1b[1mLlama 3.1 8B\x1b[0m - Meta's Llama 3.1 8B parameter model\n"
              "  \x1b[2m+-\x1b[0m VRAM: 6 GB\n"
              "  \x1b[2m+-\x1b[0m Recommended: Q4_K_M\n\n");
}

}  // namespace
}  // namespace corvalite
