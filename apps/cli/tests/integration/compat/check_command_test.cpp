// `corvalite check` as a black box on the fixture hosts: the desktop has an RTX 4090 (primary,
// FP16 82.6) with 24 GB as NVIDIA's library reports it (the tests' stand-in) and a 15.984375 GB
// Radeon, 39.984375 GB in all; without the library the 4090 counts 0 GB. The other host has no
// GPU and a CPU score of 488.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include <nlohmann/json.hpp>

#include "support/expected_output.hpp"
#include "support/fake_nvml_env.hpp"
#include "support/fixture_host.hpp"
#include "support/process.hpp"
#include "support/temp_dir.hpp"

namespace corvalite::testing {
namespace {

// The underline printed beneath each section heading in pretty output, both for compatible and for
// incompatible models.
const std::string kRule = "══════════════════════════════════════════════════";
// Header of the table format, starting with a blank line. A query that matches nothing prints this
// header and one more line feed.
const std::string kTableHead =
    "\nModel                          | Status | Tier | VRAM  | Est. Tok/s\n"
    "───────────────────────────────┼────────┼──────┼───────┼───────────\n";

// Puts "check" before the arguments and runs the program on the named fixture host; env goes to
// run_on_host unchanged.
ProcessResult check_on(const std::string& host, const std::vector<std::string>& args,
                       std::map<std::string, std::optional<std::string>> env = {}) {
    std::vector<std::string> words = {"check"};
    words.insert(words.end(), args.begin(), args.end());
    return run_on_host(host, words, std::move(env));
}

// The fixed lines every successful check prints before its results. query_label is "all models"
// when no query is given, and the query as typed otherwise.
std::string preamble(const std::string& query_label) {
    return kBanner + "[STEP] Detecting hardware...\n[OK] Detection complete\n\n[STEP] Checking compatibility for: " +
           query_label + "\n\n";
}

// Standard output after the fixed lines; checks them and the clean ending on the way.
std::string view_of(const ProcessResult& r, const std::string& query_label = "all models") {
    // EXPECT, not ASSERT, so a failing run still returns text that the caller can compare and
    // report.
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const std::string head = preamble(query_label);
    EXPECT_EQ(r.out.substr(0, head.size()), head);
    // A run shorter than the preamble gives an empty view instead of letting substr throw.
    return r.out.size() >= head.size() ? r.out.substr(head.size()) : std::string();
}

TEST(CheckCommand, PrettyOnTheDesktop) {
    // Shared by both 8B models, which get the same tier, memory, speed and context; only their
    // names tell the two blocks apart.
    const std::string block_tail =
        "  Tier:                A-TIER\n"
        "  Required VRAM:       6 GB VRAM\n"
        "  Est. Performance:    26283 tokens/sec\n"
        "  Recommended Quant:   Q4_K_M\n"
        "  Max Context:         128000 tokens\n";
    // The id of Hermes 3 contains the query; equal speeds keep catalogue order.
    EXPECT_EQ(view_of(check_on("desktop-rtx4090", {"llama-3.1-8b"}), "llama-3.1-8b"),
              "\n2 Compatible Models\n" + kRule + "\n\n✓ Llama 3.1 8B\n" + block_tail + "\n✓ Hermes 3 Llama 3.1 8B\n" +
                  block_tail + "\n");

    // Without --all, incompatible models are left out entirely, so no "Incompatible" section
    // appears.
    const std::string all = view_of(check_on("desktop-rtx4090", {}));
    // rfind from position 0 checks that the view begins with this text.
    EXPECT_EQ(all.rfind("\n21 Compatible Models\n" + kRule + "\n\n✓ Llama 3.2 1B\n", 0), 0u);
    EXPECT_EQ(all.find("Incompatible"), std::string::npos);
    // 39.984375 GB less the 14 GB Codestral needs leaves room for 53216000 tokens: its only size.
    EXPECT_NE(all.find("✓ Codestral 22B\n  Tier:                A-TIER\n  Required VRAM:       14 GB VRAM\n"
                       "  Est. Performance:    15849 tokens/sec\n  Recommended Quant:   Q4_K_M\n"
                       "  Max Context:         32768 tokens\n"),
              std::string::npos);
}

TEST(CheckCommand, PrettyWithAllListsIncompatibleAfterCompatible) {
    // With --all, the compatible section comes first, then a blank line and the incompatible
    // section under its own rule. The reason rounds to one decimal, while the shortfall line shows
    // the exact 39.984375.
    EXPECT_EQ(view_of(check_on("desktop-rtx4090", {"mixtral", "--all"}), "mixtral"),
              "\n1 Compatible Models\n" + kRule +
                  "\n\n✓ Mixtral 8x7B\n"
                  "  Tier:                A-TIER\n"
                  "  Required VRAM:       24 GB VRAM\n"
                  "  Est. Performance:    19868 tokens/sec\n"
                  "  Recommended Quant:   Q4_K_M\n"
                  "  Max Context:         32768 tokens\n"
                  "\n\n1 Incompatible Models\n" +
                  kRule +
                  "\n\n✗ Mixtral 8x22B\n"
                  "  Reason:              Insufficient VRAM: need 80.0GB, have 40.0GB\n"
                  "  VRAM Shortfall:      Need 80 GB, have 39.984375 GB\n\n");
    // Just short of the 40 GB it needs, although the reason rounds both figures to 40.0.
    EXPECT_EQ(view_of(check_on("desktop-rtx4090", {"70b", "--all"}), "70b"),
              "\n0 Compatible Models\n" + kRule + "\n\n\n1 Incompatible Models\n" + kRule +
                  "\n\n✗ Llama 3.1 70B\n"
                  "  Reason:              Insufficient VRAM: need 40.0GB, have 40.0GB\n"
                  "  VRAM Shortfall:      Need 40 GB, have 39.984375 GB\n\n");
}

TEST(CheckCommand, TableOnTheDesktop) {
    // The failing 72B row comes first; the passing rows follow fastest first, and the two 7B
    // models tie at 28097 and keep catalogue order. The VRAM column has one decimal and the speed
    // column is right-aligned.
    EXPECT_EQ(view_of(check_on("desktop-rtx4090", {"qwen", "-a", "--format", "table"}), "qwen"),
              kTableHead +
                  "Qwen 2.5 72B                   | ✗ FAIL  |  🥈 A  |  42.0 |     8761\n"
                  "Qwen 2.5 7B                    | ✓ PASS  |  🥈 A  |   5.0 |    28097\n"
                  "Qwen 2.5 Coder 7B              | ✓ PASS  |  🥈 A  |   5.0 |    28097\n"
                  "Qwen 2.5 14B                   | ✓ PASS  |  🥈 A  |  10.0 |    19868\n\n");
    // -f is the short form of --format; with no match, only the header and a line feed are
    // printed.
    EXPECT_EQ(view_of(check_on("desktop-rtx4090", {"no-such-model", "-f", "table"}), "no-such-model"),
              kTableHead + "\n");
}

TEST(CheckCommand, JsonAndYamlOnTheDesktop) {
    const auto json_run = check_on("desktop-rtx4090", {"--all", "--format", "json"});
    const std::string json = view_of(json_run);
    ASSERT_FALSE(json.empty());
    EXPECT_EQ(json.back(), '\n');
    // ordered_json keeps members in printed order. 27 is the whole catalogue, since --all lists
    // incompatible models too.
    const auto list = nlohmann::ordered_json::parse(json);
    ASSERT_EQ(list.size(), 27u);
    // The six that need more than 39.984375 GB come first, fastest first.
    for (std::size_t i = 0; i < list.size(); ++i) EXPECT_EQ(list[i]["is_compatible"], i >= 6) << i;
    std::vector<std::string> incompatible;
    for (std::size_t i = 0; i < 6; ++i) incompatible.push_back(list[i]["model_id"]);
    EXPECT_EQ(incompatible, (std::vector<std::string>{"mixtral-8x22b", "llama-3.1-70b", "qwen2.5-72b",
                                                      "command-r-plus-104b", "llama-3.1-405b", "deepseek-v3-671b"}));
    EXPECT_EQ(list[6]["model_id"], "llama-3.2-1b");
    // The first object up to its closing brace, compared as text: two-space indentation, 80.0
    // printed with its decimal, and null for a model that has no context size.
    EXPECT_EQ(json.substr(0, json.find("},")),
              "[\n"
              "  {\n"
              "    \"model_name\": \"Mixtral 8x22B\",\n"
              "    \"model_id\": \"mixtral-8x22b\",\n"
              "    \"is_compatible\": false,\n"
              "    \"tier\": \"A\",\n"
              "    \"required_vram_gb\": 80.0,\n"
              "    \"available_vram_gb\": 39.984375,\n"
              "    \"estimated_tokens_per_sec\": 11207,\n"
              "    \"recommended_quantization\": \"Q4_K_M\",\n"
              "    \"max_context_size\": null,\n"
              "    \"incompatibility_reason\": \"Insufficient VRAM: need 80.0GB, have 40.0GB\",\n"
              "    \"confidence\": 0.95\n"
              "  ");
    // Tier, memory and confidence come from the host, not the model, so every entry has the same
    // values.
    for (const auto& r : list) {
        EXPECT_EQ(r["tier"], "A");
        EXPECT_EQ(r["available_vram_gb"], 39.984375);
        EXPECT_EQ(r["confidence"], 0.95);
    }

    // The figures worked by hand for one 24 GB RTX 4090 in the estimate's own tests: the
    // Radeon adds memory, not speed, and no model that fits there gets a different context.
    const struct {
        const char* id;
        bool compatible;
        unsigned tokens;
        std::optional<unsigned> context;
    } figures[] = {
        {"llama-3.2-1b", true, 57820, 32768u},        {"llama-3.1-8b", true, 26283, 128000u},
        {"gemma-2-9b", true, 24780, 8192u},           {"phi-3.5-mini-3.8b", true, 29661, 128000u},
        {"mixtral-8x7b", true, 19868, 32768u},        {"yi-1.5-34b", true, 12749, 4096u},
        {"llama-3.1-70b", false, 8885, std::nullopt}, {"mixtral-8x22b", false, 11207, std::nullopt},
    };
    // Each model is looked up by id because the list is sorted by compatibility and speed, not by
    // catalogue order.
    for (const auto& f : figures) {
        const auto it = std::find_if(list.begin(), list.end(), [&](const auto& r) { return r["model_id"] == f.id; });
        ASSERT_NE(it, list.end()) << f.id;
        EXPECT_EQ((*it)["is_compatible"], f.compatible) << f.id;
        EXPECT_EQ((*it)["estimated_tokens_per_sec"], f.tokens) << f.id;
        if (f.context)
            EXPECT_EQ((*it)["max_context_size"], *f.context) << f.id;
        else
            EXPECT_EQ((*it)["max_context_size"], nullptr) << f.id;
        // An incompatible model carries a reason; a compatible one has null.
        EXPECT_EQ((*it)["incompatibility_reason"].is_null(), f.compatible) << f.id;
    }

    const auto yaml_run = check_on("desktop-rtx4090", {"--all", "--format", "yaml"});
    // The YAML format prints exactly the JSON text.
    EXPECT_EQ(yaml_run.out, json_run.out);
}

TEST(CheckCommand, WithoutNvidiasLibraryTheRtx4090CountsNoMemory) {
    // Where the library is installed, the 4090 would report its memory anyway, so the figures
    // below could not hold.
    if (system_nvml_present()) GTEST_SKIP() << "this machine has NVIDIA's library";
    // Only the Radeon's 15.984375 GB count: tier B; the primary reports no memory: confidence
    // 0.7; its FP16 figure still gives the speed.
    const auto list = nlohmann::json::parse(
        view_of(check_on("desktop-rtx4090", {"llama-3.1-8b", "-f", "json"}, no_nvml_env()), "llama-3.1-8b"));
    ASSERT_EQ(list.size(), 2u);
    for (const auto& r : list) {
        EXPECT_EQ(r["tier"], "B");
        EXPECT_EQ(r["available_vram_gb"], 15.984375);
        EXPECT_EQ(r["confidence"], 0.7);
        EXPECT_EQ(r["estimated_tokens_per_sec"], 26283);
        EXPECT_EQ(r["max_context_size"], 128000);
    }
    const auto mixtral = nlohmann::json::parse(
        view_of(check_on("desktop-rtx4090", {"mixtral-8x7b", "-a", "-f", "json"}, no_nvml_env()), "mixtral-8x7b"));
    ASSERT_EQ(mixtral.size(), 1u);
    // 15.984375 GB rounds to 16.0 in the reason, short of the 24.0 the model needs.
    EXPECT_EQ(mixtral[0]["incompatibility_reason"], "Insufficient VRAM: need 24.0GB, have 16.0GB");
}

TEST(CheckCommand, NoGpuHostInEveryFormat) {
    // Without --all nothing is compatible.
    EXPECT_EQ(view_of(check_on("no-gpu", {})), "\n0 Compatible Models\n" + kRule + "\n\n");
    // JSON and YAML both print an empty array when nothing is listed.
    EXPECT_EQ(view_of(check_on("no-gpu", {"-f", "json"})), "[]\n");
    EXPECT_EQ(view_of(check_on("no-gpu", {"-f", "yaml"})), "[]\n");
    EXPECT_EQ(view_of(check_on("no-gpu", {"-f", "table"})), kTableHead + "\n");

    // With --all: speeds from the CPU score, 488 / sqrt(p) x 0.1.
    const std::string table = view_of(check_on("no-gpu", {"--all", "-f", "table"}));
    // Traced through 488 / sqrt(p) x 0.1: 1B gives 48.8, shown as 48; 8B gives about 17.25, shown
    // as 17; 671B gives about 1.88, shown as 1. The fraction is dropped, not rounded.
    EXPECT_EQ(
        table.rfind(kTableHead + "Llama 3.2 1B                   | ✗ FAIL  |  ⚠️  D  |   1.5 |       48\n", 0),
        0u);
    EXPECT_NE(table.find("Llama 3.1 8B                   | ✗ FAIL  |  ⚠️  D  |   6.0 |       17\n"),
              std::string::npos);
    // The 671B model is the slowest, so it ends the table, followed only by the closing blank
    // line.
    const std::string last = "DeepSeek V3 671B               | ✗ FAIL  |  ⚠️  D  | 400.0 |        1\n\n";
    EXPECT_EQ(table.substr(table.size() - last.size()), last);

    const auto list = nlohmann::json::parse(view_of(check_on("no-gpu", {"--all", "-f", "json"})));
    ASSERT_EQ(list.size(), 27u);
    // With no GPU, every model gets tier D, confidence 0.5, no memory and no context.
    for (const auto& r : list) {
        EXPECT_EQ(r["tier"], "D");
        EXPECT_EQ(r["confidence"], 0.5);
        EXPECT_EQ(r["available_vram_gb"], 0.0);
        EXPECT_EQ(r["max_context_size"], nullptr);
    }

    const std::string pretty = view_of(check_on("no-gpu", {"llama-3.2", "--all"}), "llama-3.2");
    // With no memory, the shortfall prints the 0 as a whole number while the reason keeps one
    // decimal.
    EXPECT_EQ(pretty, "\n0 Compatible Models\n" + kRule + "\n\n\n2 Incompatible Models\n" + kRule +
                          "\n\n✗ Llama 3.2 1B\n"
                          "  Reason:              Insufficient VRAM: need 1.5GB, have 0.0GB\n"
                          "  VRAM Shortfall:      Need 1.5 GB, have 0 GB\n"
                          "\n✗ Llama 3.2 3B\n"
                          "  Reason:              Insufficient VRAM: need 2.5GB, have 0.0GB\n"
                          "  VRAM Shortfall:      Need 2.5 GB, have 0 GB\n\n");
}

TEST(CheckCommand, QueryRules) {
    // Upper-case ALL is not the keyword and matches nothing; an empty query matches everything.
    EXPECT_EQ(view_of(check_on("desktop-rtx4090", {"ALL", "-f", "json"}), "ALL"), "[]\n");
    // The empty query is passed as an argument of its own and shows in the step line as an empty
    // label.
    EXPECT_EQ(nlohmann::json::parse(view_of(check_on("desktop-rtx4090", {"", "-a", "-f", "json"}), "")).size(), 27u);
    // Case is ignored: "7B" finds mistral-7b, and also mixtral-8x7b and gemma-2-27b, whose ids
    // contain "7b".
    const auto seven_b = nlohmann::json::parse(view_of(check_on("desktop-rtx4090", {"7B", "-a", "-f", "json"}), "7B"));
    std::vector<std::string> ids;
    for (const auto& r : seven_b) ids.push_back(r["model_id"]);
    // All five fit; equal speeds keep catalogue order.
    EXPECT_EQ(
        ids, (std::vector<std::string>{"mistral-7b", "qwen2.5-7b", "qwen2.5-coder-7b", "mixtral-8x7b", "gemma-2-27b"}));
}

TEST(CheckCommand, ColoursWhenForced) {
    // CLICOLOR_FORCE=1 turns colour on even though standard output is a pipe.
    const auto r = check_on("no-gpu", {}, {{"CLICOLOR_FORCE", "1"}});
    ASSERT_EQ(r.exit_code, 0);
    // The bold codes enclose the line feeds printed around the headings, so the expected text has
    // those line feeds inside the escapes.
    EXPECT_NE(r.out.find("\x1b[1m[STEP] Detecting hardware...\x1b[0m\n"
                         "\x1b[32m[OK]\x1b[0m Detection complete\n"
                         "\x1b[1m\n[STEP] Checking compatibility for: all models\n\x1b[0m\n"
                         "\x1b[1;32m\n0 Compatible Models\n\x1b[0m\x1b[32m" +
                         kRule + "\x1b[0m\n\n"),
              std::string::npos);
}

TEST(CheckCommand, DetectionFailureEndsWithCodeOne) {
    const TempDir empty_host;  // no /proc/cpuinfo: no processor to report
    // run_corvalite rather than run_on_host, so that the empty directory itself is the host root.
    const auto r = run_corvalite({"check", "--format", "json"}, {{"CORVALITE_HOST_ROOT", empty_host.path().string()}});
    EXPECT_EQ(r.exit_code, 1);
    // Output stops after the step line; nothing from a later step is printed.
    EXPECT_EQ(r.out, kBanner + "[STEP] Detecting hardware...\n");
    EXPECT_EQ(r.err, "Error: No CPUs detected\n");
}

}  // namespace
}  // namespace corvalite::testing
