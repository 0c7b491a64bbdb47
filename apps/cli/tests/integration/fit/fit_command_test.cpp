// `corvalite fit` as a black box against the fake results service. The desktop fixture's
// first GPU is an RTX 4090 (FP16 82.6) with 24 GB as NVIDIA's library (the tests' stand-in)
// reports it, 31.3 GB of RAM and 20 threads; the other host has no GPU, 3.8 GB of RAM,
// 2 threads and a CPU score of 488. The expected speeds were worked by hand from the
// estimate's formulas.

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/expected_output.hpp"
#include "support/fake_service.hpp"
#include "support/fixture_host.hpp"
#include "support/process.hpp"
#include "support/temp_dir.hpp"

namespace corvalite::testing {
namespace {

using nlohmann::json;
using nlohmann::ordered_json;

// The tag line under 63 dashes; every fit run's standard output starts with the banner and then
// this.
const std::string kHeader = "[FIT] Instant Fit (Estimated, No Leaderboard)\n" + std::string(63, '-') + "\n";
// The line every text view ends with after a run that ended well, whether or not a submission was
// tried.
const std::string kClosing = "\nEstimated result. Run `corvalite run --yes` for verified leaderboard eligibility.\n";
// The exact compact hardware summary the desktop fixture's events carry, with its keys in sorted
// order. Any new or reordered field changes every event comparison that uses it.
const std::string kDesktopSummary =
    R"({"cpu_model":"12th Gen Intel(R) Core(TM) i7-12700K","cpu_threads":20,"gpu_model":"NVIDIA GeForce RTX 4090",)"
    R"("ram_gb":31.3,"vram_gb":24.0})";
// The bytes the printed warning shows in place of each control character, as the 500 case below
// expects for both the escape and the line feed.
const std::string kReplacement = "\xEF\xBF\xBD";

// The results service's bases; without one both point at a port where nothing listens.
// The locale is fixed so that the country code is "US".
ProcessResult fit_on(const std::string& host, const std::vector<std::string>& args,
                     std::optional<std::string> api = std::nullopt, std::optional<std::string> backup = std::nullopt) {
    // "fit" is put first so that callers pass only the subcommand's options.
    std::vector<std::string> words = {"fit"};
    words.insert(words.end(), args.begin(), args.end());
    // The locale variables are given as nullopt rather than as strings; the country code checked
    // in the submission metadata depends on them.
    std::map<std::string, std::optional<std::string>> env = {
        {"LC_ALL", std::nullopt}, {"LC_MESSAGES", std::nullopt}, {"SYSTEM_LOCALE", std::nullopt}};
    if (api) {
        env["CORVALITE_API_BASE_URL"] = *api;
        // The backup defaults to the primary, so a single fake serves both unless a test passes a
        // separate backup.
        env["CORVALITE_BACKUP_API_BASE_URL"] = backup.value_or(*api);
    }
    return run_on_host(host, words, std::move(env));
}

// Standard output after the banner and the header, for a run that ended well and quietly.
std::string after_header(const ProcessResult& r) {
    // Every caller of after_header also asserts a zero exit and an empty standard error.
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const std::string head = kBanner + kHeader;
    EXPECT_EQ(r.out.substr(0, head.size()), head);
    // Returns an empty string when the output is shorter than the banner and header, instead of
    // letting substr throw; the failed EXPECT above already reports the mismatch.
    return r.out.size() >= head.size() ? r.out.substr(head.size()) : std::string();
}

// The JSON document after the header, which ends with a line feed.
ordered_json document_of(const ProcessResult& r) {
    const std::string text = after_header(r);
    // Pins the single line feed after the closing brace. parse alone would also accept other
    // trailing whitespace.
    EXPECT_TRUE(text.ends_with("}\n")) << text;
    // ordered_json keeps keys in the order they were printed, so a later dump() of a member
    // reproduces the program's order exactly.
    return ordered_json::parse(text);
}

// "METHOD /path" of every request, oldest first.
std::vector<std::string> request_lines(const FakeResultsService& service) {
    // Only the method and path are kept, so a catalogue request matches "GET
    // /api/capabilities/catalog" whatever its query string.
    std::vector<std::string> lines;
    for (const auto& r : service.requests())
        lines.push_back(r["method"].get<std::string>() + " " + r["path"].get<std::string>());
    return lines;
}

// Raw event bodies, oldest first, compared as exact text so that key order and number formatting
// are checked too.
std::vector<std::string> event_bodies(const FakeResultsService& service) {
    std::vector<std::string> bodies;
    for (const auto& r : service.requests_to("POST", "/api/events")) bodies.push_back(r["body"]);
    return bodies;
}

// Recursive check. An object passes only if each key is strictly greater than the one before, so a
// duplicate key also fails: {"b":1,"a":2} gives false. Arrays are checked element by element, and
// scalars always pass.
bool keys_sorted_at_every_level(const ordered_json& value) {
    if (value.is_object()) {
        // Starts as null so that the first key of each object is never compared.
        const std::string* previous = nullptr;
        for (const auto& [key, member] : value.items()) {
            if (previous && !(*previous < key)) return false;
            previous = &key;
            if (!keys_sorted_at_every_level(member)) return false;
        }
    } else if (value.is_array()) {
        for (const auto& element : value)
            if (!keys_sorted_at_every_level(element)) return false;
    }
    return true;
}

// The value may be one answer object or an array of scripted answers served in turn.
json catalogue_route(json answers) { return {{"GET /api/capabilities/catalog", std::move(answers)}}; }

// Three coding models (one in the array form, one with an unknown key), a second coding
// entry that is never looked at and a capability that is not asked for.
const json kRemoteCatalogue = json::parse(R"({
  "version": "v7", "updated_at": "2026-01-02T03:04:05Z", "note": "ignored",
  "capabilities": [
    {"capability": "coding", "models": [
      {"model_id": "big-coder", "display_name": "Big Coder", "quant": "Q5_K_M", "min_vram_gb": 30,
       "min_ram_gb": 64, "recommended_decode_tok_s": 40},
      ["tiny-coder", "Tiny Coder", null, 4, 8, null],
      {"model_id": "near-coder", "display_name": "Near Coder", "min_vram_gb": 26, "min_ram_gb": 16,
       "recommended_decode_tok_s": 30, "family": "x"}]},
    {"capability": "coding", "models": [
      {"model_id": "shadowed", "display_name": "Shadowed", "min_vram_gb": 1, "min_ram_gb": 1}]},
    {"capability": "vision", "models": [
      {"model_id": "eye", "display_name": "Eye", "min_vram_gb": 1, "min_ram_gb": 1}]}]})");

// Expected traffic: a health check, the fit_started event, the catalogue, then fit_completed.
// Nothing is submitted without --submit.
TEST(FitCommand, RemoteCatalogueAndTheEventsInOrder) {
    FakeResultsService service(json{{"routes", catalogue_route({{"body", kRemoteCatalogue}})}});
    const auto r = fit_on("desktop-rtx4090", {"--capability", "coding", "--top", "5"}, service.api_url());
    // The big coder needs more than the card has and is left out; the near fit is listed
    // after the one that fits.
    EXPECT_EQ(after_header(r),
              "  [INFO] Capability: coding | Top 5 | Catalog: v7 (remote)\n"
              "  [OK] GPU: NVIDIA GeForce RTX 4090 (24.0 GB VRAM)\n"
              "  [OK] RAM: 31.3 GB | CPU Threads: 20\n"
              "\n"
              "[TOP MODELS]\n"
              "  1. Tiny Coder [coding] | Likely | 466.0 tok/s\n"
              "     quant=Q4_K_M | min_vram=4.0 GB | min_ram=8.0 GB | confidence=medium\n"
              "  2. Near Coder [coding] | Experimental | 175.9 tok/s\n"
              "     quant=Q4_K_M | min_vram=26.0 GB | min_ram=16.0 GB | confidence=low\n"
              "  [BOTTLENECK] Balanced profile (no dominant bottleneck detected)\n"
              "  [EST] Estimated prompt speed: 513.5 tok/s\n"
              "  [EST] Estimated generation speed: 320.9 tok/s\n" +
                  kClosing);

    EXPECT_EQ(request_lines(service), (std::vector<std::string>{"GET /api/health", "POST /api/events",
                                                                "GET /api/capabilities/catalog", "POST /api/events"}));
    // The catalogue request always carries the query "v=1".
    EXPECT_EQ(service.requests_to("GET", "/api/capabilities/catalog")[0]["query"], "v=1");
    // top_returned is 2 even though 5 were asked for. The big coder is dropped, the shadowed
    // second coding entry and the vision entry never appear, and the estimates go out unrounded,
    // e.g. 320.9431912417765 where the text printed 320.9. The array-form model's null quant, like
    // the near coder's absent one, prints as Q4_K_M. The near coder needs 26 GB against the card's
    // 24, so it is listed as Experimental with low confidence.
    EXPECT_EQ(event_bodies(service),
              (std::vector<std::string>{
                  R"({"event_name":"fit_started","payload":{"anonymous":false,"capability":"coding","hardware":)" +
                      kDesktopSummary + R"(,"submit":false,"top":5},"source":"cli"})",
                  R"x({"event_name":"fit_completed","payload":{"bottleneck":)x"
                  R"x("Balanced profile (no dominant bottleneck detected)",)x"
                  R"("capability":"coding","catalog_source":"remote","catalog_version":"v7",)"
                  R"("estimated_gen_tok_s":320.9431912417765,"estimated_prompt_tok_s":513.5091059868424,"hardware":)" +
                      kDesktopSummary + R"(,"top_requested":5,"top_returned":2},"source":"cli"})",
              }));
}

// The listing is clamped while fit_started reports the option as given. "0" lists 1 model. "100"
// is clamped to 25, but only 14 are listed, which is everything the built-in catalogue offers for
// "all".
TEST(FitCommand, TopIsClampedForTheListingButReportedAsGiven) {
    const struct {
        std::string top;
        int requested;
        std::size_t listed;
    } cases[] = {{"0", 1, 1}, {"100", 25, 14}, {"3", 3, 3}};
    // One service is shared across the cases, so events pile up; the last two always belong to the
    // current run.
    FakeResultsService service;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.top);
        const auto doc = document_of(fit_on("desktop-rtx4090", {"--json", "--top", c.top}, service.api_url()));
        EXPECT_EQ(doc["top_models"].size(), c.listed);
        const auto events = event_bodies(service);
        ASSERT_GE(events.size(), 2u);
        const auto started = json::parse(events[events.size() - 2]);
        const auto completed = json::parse(events.back());
        EXPECT_EQ(started["event_name"], "fit_started");
        // The raw option is compared through dump(), so fit_started must carry the number as
        // given, while fit_completed's top_requested carries the clamped value.
        EXPECT_EQ(started["payload"]["top"].dump(), c.top);
        EXPECT_EQ(started["payload"]["capability"], "all");
        EXPECT_EQ(completed["payload"]["top_requested"], c.requested);
        EXPECT_EQ(completed["payload"]["top_returned"], c.listed);
    }
}

TEST(FitCommand, JsonDocumentAfterTheHeader) {
    FakeResultsService service;  // its catalogue answers 404: the built-in one is used
    const auto r =
        fit_on("desktop-rtx4090", {"--json", "--capability", "math_reasoning", "--top", "2"}, service.api_url());
    // Keys come out sorted at every level with two-space indentation. submitted and submit_error
    // are null without --submit, and speeds appear at full precision: 398.2833639598999 here
    // against 398.3 in the text view.
    EXPECT_EQ(after_header(r),
              "{\n"
              "  \"bottleneck\": \"Balanced profile (no dominant bottleneck detected)\",\n"
              "  \"capability\": \"math_reasoning\",\n"
              "  \"catalog_source\": \"fallback_local\",\n"
              "  \"catalog_version\": \"v1-fallback\",\n"
              "  \"estimated_gen_tok_s\": 357.77268856885246,\n"
              "  \"estimated_prompt_tok_s\": 572.436301710164,\n"
              "  \"mode\": \"estimated_fit_v1\",\n"
              "  \"submit_error\": null,\n"
              "  \"submitted\": null,\n"
              "  \"top_models\": [\n"
              "    {\n"
              "      \"capability\": \"math_reasoning\",\n"
              "      \"confidence\": \"medium\",\n"
              "      \"display_name\": \"Gemma 2 9B IT\",\n"
              "      \"estimated_decode_tok_s\": 398.2833639598999,\n"
              "      \"min_ram_gb\": 10.0,\n"
              "      \"min_vram_gb\": 6.0,\n"
              "      \"model_id\": \"gemma-2-9b-it\",\n"
              "      \"quant\": \"Q4_K_M\",\n"
              "      \"status\": \"Likely\",\n"
              "      \"why\": \"Meets memory envelope (VRAM 24.0/6.0 GB, RAM 31.3/10.0 GB).\"\n"
              "    },\n"
              "    {\n"
              "      \"capability\": \"math_reasoning\",\n"
              "      \"confidence\": \"medium\",\n"
              "      \"display_name\": \"Phi-4\",\n"
              "      \"estimated_decode_tok_s\": 317.2620131778051,\n"
              "      \"min_ram_gb\": 12.0,\n"
              "      \"min_vram_gb\": 9.5,\n"
              "      \"model_id\": \"phi-4\",\n"
              "      \"quant\": \"Q4_K_M\",\n"
              "      \"status\": \"Likely\",\n"
              "      \"why\": \"Meets memory envelope (VRAM 24.0/9.5 GB, RAM 31.3/12.0 GB).\"\n"
              "    }\n"
              "  ],\n"
              "  \"trust_state\": \"estimated_no_leaderboard\",\n"
              "  \"updated_at\": \"local\"\n"
              "}\n");
}

// With no service given, every request goes to the port where nothing listens, so the built-in
// catalogue is used and each --submit attempt fails to connect.
TEST(FitCommand, BuiltInCatalogueWhenTheServiceIsDown) {
    const struct {
        std::string host;
        std::vector<std::string> args;
        std::string view;
    } cases[] = {
        // Nothing fits without a GPU, so all four coding models are listed, fastest first.
        {"no-gpu",
         {"--capability", "coding"},
         "  [INFO] Capability: coding | Top 10 | Catalog: v1-fallback (fallback_local)\n"
         "  [WARN] GPU: not detected (CPU compatibility only)\n"
         "  [OK] RAM: 3.8 GB | CPU Threads: 2\n"
         "\n"
         "[TOP MODELS]\n"
         "  1. Qwen 2.5 Coder 7B [coding] | Not Recommended | 18.2 tok/s\n"
         "     quant=Q4_K_M | min_vram=5.0 GB | min_ram=8.0 GB | confidence=low\n"
         "  2. StarCoder2 7B [coding] | Not Recommended | 17.8 tok/s\n"
         "     quant=Q4_K_M | min_vram=5.0 GB | min_ram=8.0 GB | confidence=low\n"
         "  3. Granite Code 8B [coding] | Not Recommended | 17.0 tok/s\n"
         "     quant=Q4_K_M | min_vram=5.5 GB | min_ram=8.0 GB | confidence=low\n"
         "  4. Codestral 22B [coding] | Not Recommended | 10.4 tok/s\n"
         "     quant=Q4_K_M | min_vram=14.0 GB | min_ram=20.0 GB | confidence=low\n"
         "  [BOTTLENECK] No accelerated GPU detected\n"
         "  [EST] Estimated prompt speed: 28.3 tok/s\n"
         "  [EST] Estimated generation speed: 17.7 tok/s\n"},
        // Every model fits the desktop; equal speeds keep catalogue order (coding before chat).
        {"desktop-rtx4090",
         {},
         "  [INFO] Capability: all | Top 10 | Catalog: v1-fallback (fallback_local)\n"
         "  [OK] GPU: NVIDIA GeForce RTX 4090 (24.0 GB VRAM)\n"
         "  [OK] RAM: 31.3 GB | CPU Threads: 20\n"
         "\n"
         "[TOP MODELS]\n"
         "  1. all-MiniLM-L6-v2 [embeddings] | Likely | 966.7 tok/s\n"
         "     quant=Q8_0 | min_vram=0.5 GB | min_ram=4.0 GB | confidence=medium\n"
         "  2. Nomic Embed Text [embeddings] | Likely | 955.1 tok/s\n"
         "     quant=Q4_K_M | min_vram=0.5 GB | min_ram=4.0 GB | confidence=medium\n"
         "  3. Mxbai Embed Large [embeddings] | Likely | 939.7 tok/s\n"
         "     quant=Q4_K_M | min_vram=0.8 GB | min_ram=4.0 GB | confidence=medium\n"
         "  4. Llama 3.2 3B Instruct [general_chat] | Likely | 672.3 tok/s\n"
         "     quant=Q4_K_M | min_vram=2.0 GB | min_ram=6.0 GB | confidence=medium\n"
         "  5. Phi-3 Mini Instruct [general_chat] | Likely | 557.0 tok/s\n"
         "     quant=Q4_K_M | min_vram=3.0 GB | min_ram=6.0 GB | confidence=medium\n"
         "  6. Qwen 2.5 Coder 7B [coding] | Likely | 432.8 tok/s\n"
         "     quant=Q4_K_M | min_vram=5.0 GB | min_ram=8.0 GB | confidence=medium\n"
         "  7. Llama 3 8B Instruct [general_chat] | Likely | 432.8 tok/s\n"
         "     quant=Q4_K_M | min_vram=5.0 GB | min_ram=8.0 GB | confidence=medium\n"
         "  8. StarCoder2 7B [coding] | Likely | 429.0 tok/s\n"
         "     quant=Q4_K_M | min_vram=5.0 GB | min_ram=8.0 GB | confidence=medium\n"
         "  9. Granite Code 8B [coding] | Likely | 409.0 tok/s\n"
         "     quant=Q4_K_M | min_vram=5.5 GB | min_ram=8.0 GB | confidence=medium\n"
         "  10. Gemma 2 9B IT [math_reasoning] | Likely | 398.3 tok/s\n"
         "     quant=Q4_K_M | min_vram=6.0 GB | min_ram=10.0 GB | confidence=medium\n"
         "  [BOTTLENECK] Balanced profile (no dominant bottleneck detected)\n"
         "  [EST] Estimated prompt speed: 1526.2 tok/s\n"
         "  [EST] Estimated generation speed: 953.9 tok/s\n"},
    };
    // Each host runs twice: plainly, then with --submit. after_header asserts a zero exit for
    // both, so a failed submission never fails the command.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.host);
        EXPECT_EQ(after_header(fit_on(c.host, c.args)), c.view + kClosing);
        // With --submit the failure is reported and the run still ends well.
        std::vector<std::string> submitting = c.args;
        submitting.push_back("--submit");
        const std::string view = after_header(fit_on(c.host, submitting));
        // Only the error text up to the request URL is pinned; the connection cause that follows
        // is left open.
        EXPECT_NE(view.find("  [WARN] Failed to submit estimated fit: Failed to connect to API: error sending request "
                            "for url (http://127.0.0.1:9/api/benchmarks/submit): "),
                  std::string::npos)
            << view;
    }
}

// The primary answers its health check with 503. After that single request, all traffic goes to
// the backup, which runs its own health check before the events and the catalogue.
TEST(FitCommand, TheBackupServesWhenThePrimaryIsNotHealthy) {
    FakeResultsService primary(json{{"routes", {{"GET /api/health", {{"status", 503}}}}}});
    FakeResultsService backup(json{{"routes", catalogue_route({{"body", kRemoteCatalogue}})}});
    const auto doc = document_of(fit_on("no-gpu", {"--json"}, primary.api_url(), backup.api_url()));
    EXPECT_EQ(doc["catalog_source"], "remote");
    EXPECT_EQ(request_lines(primary), std::vector<std::string>{"GET /api/health"});
    EXPECT_EQ(request_lines(backup), (std::vector<std::string>{"GET /api/health", "POST /api/events",
                                                               "GET /api/capabilities/catalog", "POST /api/events"}));
}

// Each run below gets the next scripted answer; every kind of bad answer must leave the built-in
// catalogue in place without a warning.
TEST(FitCommand, AnyCatalogueFailureFallsBackSilently) {
    const json one_entry = kRemoteCatalogue["capabilities"][0];
    const auto with_model = [](json model) {
        return json{{"capabilities", {{{"capability", "coding"}, {"models", {std::move(model)}}}}}};
    };
    // The bad answers, in order: an error status, HTML, truncated JSON, an empty capability list,
    // a missing list, a top-level array, a map instead of a list, a missing min_ram_gb, a string
    // memory figure, a numeric display name, array models of 5 and of 7 items, a duplicated key, a
    // null model in a later entry, and a closed connection.
    const json answers[] = {
        {{"status", 503}, {"body", kRemoteCatalogue}},
        {{"body", "<html>busy</html>"}, {"headers", {{"Content-Type", "text/html"}}}},
        {{"body", R"({"capabilities": [)"}},
        {{"body", {{"capabilities", json::array()}}}},
        {{"body", json::object()}},
        {{"body", json::array({one_entry})}},
        {{"body", {{"capabilities", {{"coding", one_entry["models"]}}}}}},
        {{"body", with_model({{"model_id", "m"}, {"display_name", "M"}, {"min_vram_gb", 4}})}},
        {{"body", with_model({{"model_id", "m"}, {"display_name", "M"}, {"min_vram_gb", "4"}, {"min_ram_gb", 8}})}},
        {{"body", with_model({{"model_id", "m"}, {"display_name", 7}, {"min_vram_gb", 4}, {"min_ram_gb", 8}})}},
        {{"body", with_model(json::array({"m", "M", nullptr, 4, 8}))}},
        {{"body", with_model(json::array({"m", "M", nullptr, 4, 8, nullptr, 1}))}},
        {{"body", R"({"capabilities": [{"capability": "coding", "models": [{"model_id": "m", "display_name": "M",)"
                  R"( "min_vram_gb": 4, "min_ram_gb": 8, "min_ram_gb": 8}]}]})"}},
        // One bad model in a later entry rejects the whole document.
        {{"body", {{"capabilities", {one_entry, {{"capability", "embeddings"}, {"models", {nullptr}}}}}}}},
        {{"close", true}},
    };
    json scripted = json::array();
    for (const auto& a : answers) scripted.push_back(a);
    // Once the scripted answers are used up, the last one repeats, so appending the good catalogue
    // makes every run after the bad ones succeed.
    scripted.push_back({{"body", kRemoteCatalogue}});  // the last answer, which repeats: a good one
    FakeResultsService service(json{{"routes", catalogue_route(scripted)}});

    for (const auto& a : answers) {
        SCOPED_TRACE(a.dump());
        const auto doc = document_of(fit_on("no-gpu", {"--json", "--capability", "coding"}, service.api_url()));
        EXPECT_EQ(doc["catalog_source"], "fallback_local");
        EXPECT_EQ(doc["catalog_version"], "v1-fallback");
        EXPECT_EQ(doc["updated_at"], "local");
        // Four models means the built-in catalogue's four coding models, as in the no-GPU listing
        // above.
        EXPECT_EQ(doc["top_models"].size(), 4u);
    }
    // This final run proves the route itself works, so each fallback above came from the bad
    // answer alone.
    const auto remote = document_of(fit_on("no-gpu", {"--json", "--capability", "coding"}, service.api_url()));
    EXPECT_EQ(remote["catalog_source"], "remote");
    EXPECT_EQ(remote["catalog_version"], "v7");
    EXPECT_EQ(remote["updated_at"], "2026-01-02T03:04:05Z");
    // One catalogue request per run and no retries: 15 bad answers plus 1 good run make 16
    // requests.
    EXPECT_EQ(service.requests_to("GET", "/api/capabilities/catalog").size(), std::size(answers) + 1);
}

// The remote catalogue is valid but has no embeddings entry. It is not replaced by the built-in
// one, even though that one lists embeddings models, so the list is empty and both speeds are 0.0.
TEST(FitCommand, NoModelForTheCapability) {
    FakeResultsService service(json{{"routes", catalogue_route({{"body", kRemoteCatalogue}})}});
    const std::string view = after_header(fit_on("desktop-rtx4090", {"--capability", "embeddings"}, service.api_url()));
    EXPECT_NE(view.find("RAM: 31.3 GB | CPU Threads: 20\n\n  [WARN] No candidates available for this capability.\n"
                        "  [BOTTLENECK] Balanced profile (no dominant bottleneck detected)\n"
                        "  [EST] Estimated prompt speed: 0.0 tok/s\n  [EST] Estimated generation speed: 0.0 tok/s\n" +
                        kClosing),
              std::string::npos)
        << view;
    const auto doc =
        document_of(fit_on("desktop-rtx4090", {"--capability", "embeddings", "--json"}, service.api_url()));
    EXPECT_EQ(doc["top_models"], ordered_json::array());
    EXPECT_EQ(doc["estimated_gen_tok_s"], 0.0);
    EXPECT_EQ(doc["estimated_prompt_tok_s"], 0.0);
}

TEST(FitCommand, SubmissionSendsTheEstimateAndShowsTheAnswer) {
    // {PORT} is expected back as the service's own port, as the results URL built below shows.
    const json linked = {{"body",
                          {{"success", true},
                           {"submission_id", "fit-123"},
                           {"view_url", "http://127.0.0.1:{PORT}/results/fit-123"},
                           {"share_url", "http://127.0.0.1:{PORT}/results/fit-123?share=1"}}}};
    const json bare = {{"body", {{"success", true}, {"submission_id", "fit-124"}}}};
    // The submit route answers with links on the first two runs and without them on the third.
    FakeResultsService service(json{{"routes", {{"POST /api/benchmarks/submit", {linked, linked, bare}}}}});
    const std::string results = "http://127.0.0.1:" + std::to_string(service.port()) + "/results/fit-123";

    const auto doc =
        document_of(fit_on("desktop-rtx4090", {"--json", "--capability", "embeddings", "--top", "2", "--submit", "-A"},
                           service.api_url()));
    // The submitted object keeps the server's links with its keys sorted, and it is compared as
    // exact text.
    EXPECT_EQ(doc["submitted"].dump(), R"({"share_url":")" + results +
                                           R"(?share=1","submission_id":"fit-123",)"
                                           R"("view_url":")" +
                                           results + R"("})");
    EXPECT_TRUE(doc["submit_error"].is_null());
    // A submission adds the submit request and then a third event, after the two usual events.
    EXPECT_EQ(request_lines(service),
              (std::vector<std::string>{"GET /api/health", "POST /api/events", "GET /api/capabilities/catalog",
                                        "POST /api/events", "POST /api/benchmarks/submit", "POST /api/events"}));

    // The document: sorted keys at every level, no measured figures, the listed entries.
    const std::string body = service.requests_to("POST", "/api/benchmarks/submit")[0]["body"];
    // The body is parsed into an ordered_json so the order in which keys were sent survives for
    // the sortedness check.
    const auto sent = ordered_json::parse(body);
    EXPECT_TRUE(keys_sorted_at_every_level(sent)) << body;
    // Pins the start of the body: benchmark first, a zero duration, the two estimates, then
    // quick_fit, all in sorted key order.
    EXPECT_NE(body.find(R"({"benchmark":{"duration_seconds":0,"estimated_gen_tok_s":960.9107318088268,)"
                        R"("estimated_prompt_tok_s":1537.457170894123,"quick_fit":{)"),
              std::string::npos)
        << body;
    const auto& b = sent["benchmark"];
    EXPECT_EQ(b["type"], "estimated_fit_v1");
    // The submitted estimates must equal the ones in the printed document, not be computed again.
    EXPECT_EQ(b["estimated_gen_tok_s"], doc["estimated_gen_tok_s"]);
    EXPECT_EQ(b["estimated_prompt_tok_s"], doc["estimated_prompt_tok_s"]);
    // Only the presence of the synthetic figures is checked, not their values.
    EXPECT_TRUE(b["synthetic_compute_gflops"].is_number());
    EXPECT_TRUE(b["synthetic_memory_bw_gbps"].is_number());
    EXPECT_EQ(b["quick_fit"], (ordered_json{{"bottleneck", "Balanced profile (no dominant bottleneck detected)"},
                                            {"capability", "embeddings"},
                                            {"catalog_version", "v1-fallback"},
                                            {"confidence", "medium"},
                                            {"top_models", doc["top_models"]},
                                            {"version", "v1"}}));
    EXPECT_EQ(sent["metadata"].dump(), R"({"client_version":"0.1.0","country_code":"US","is_public":false})");
    EXPECT_EQ(sent["hardware"]["gpu_model"], "NVIDIA GeForce RTX 4090");
    EXPECT_EQ(sent["hardware"]["gpu_vendor"], "Nvidia");
    EXPECT_EQ(sent["hardware"]["vram_gb"], 24.0);
    EXPECT_EQ(sent["hardware"]["effective_model_memory_gb"], 22.5);
    // The member counts keep extra hardware or system fields from slipping into the submission
    // unnoticed.
    EXPECT_EQ(sent["hardware"].size(), 11u);
    EXPECT_EQ(sent["system"].size(), 3u);

    // "anonymous" is true here, against false in the first test's fit_started event, and the only
    // difference in options is -A.
    EXPECT_EQ(event_bodies(service).back(),
              R"({"event_name":"fit_submitted","payload":{"anonymous":true,"capability":"embeddings","hardware":)" +
                  kDesktopSummary + R"(,"share_url":")" + results +
                  R"(?share=1","submission_id":"fit-123",)"
                  R"("view_url":")" +
                  results + R"("},"source":"cli"})");

    // As text; then an answer without links, whose view line is the bare tag.
    const std::string view =
        after_header(fit_on("desktop-rtx4090", {"--capability", "embeddings", "--submit"}, service.api_url()));
    // The second run still gets the linked answer, so the view line shows the local results URL.
    EXPECT_TRUE(view.ends_with("  [OK] Estimated fit submitted: fit-123\n  [VIEW] " + results + "\n" + kClosing))
        << view;
    const std::string bare_view =
        after_header(fit_on("desktop-rtx4090", {"--capability", "embeddings", "--submit"}, service.api_url()));
    // With no view_url in the answer, the tag is printed with nothing after it, and the event
    // records an empty string.
    EXPECT_TRUE(bare_view.ends_with("  [OK] Estimated fit submitted: fit-124\n  [VIEW] \n" + kClosing)) << bare_view;
    EXPECT_EQ(json::parse(event_bodies(service).back())["payload"]["view_url"], "");
}

TEST(FitCommand, AFailedSubmissionIsReportedAndTheRunStillEndsWithZero) {
    const struct {
        json answer;
        std::string error;    // in the JSON document
        std::string printed;  // on the warning line
    } cases[] = {
        {{{"status", 500}, {"body", "boom\x1b[2J\nagain"}, {"headers", {{"Content-Type", "text/plain"}}}},
         "API error (500 Internal Server Error): boom\x1b[2J\nagain",
         "API error (500 Internal Server Error): boom" + kReplacement + "[2J" + kReplacement + "again"},
        {{{"body", {{"success", false}, {"error", "quota exceeded"}}}},
         "Submission failed: quota exceeded",
         "Submission failed: quota exceeded"},
        {{{"body", {{"success", true}, {"submission_id", "x"}, {"view_url", "https://elsewhere.example/results/x"}}}},
         "Unsafe view_url returned by API: ",
         "Unsafe view_url returned by API: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        FakeResultsService service(json{{"routes", {{"POST /api/benchmarks/submit", c.answer}}}});
        const auto doc = document_of(fit_on("no-gpu", {"--json", "--submit"}, service.api_url()));
        EXPECT_TRUE(doc["submitted"].is_null());
        ASSERT_TRUE(doc["submit_error"].is_string());
        EXPECT_TRUE(doc["submit_error"].get<std::string>().starts_with(c.error)) << doc["submit_error"];
        // An exact match is checked only when the expected text is complete; texts ending in ": "
        // are prefixes.
        if (!c.error.ends_with(": ")) {
            EXPECT_EQ(doc["submit_error"], c.error);
        }

        const std::string view = after_header(fit_on("no-gpu", {"--submit"}, service.api_url()));
        const std::string warning = "  [WARN] Failed to submit estimated fit: " + c.printed;
        // The warning must come right after the last speed line.
        EXPECT_NE(view.find("tok/s\n" + warning), std::string::npos) << view;
        EXPECT_TRUE(view.ends_with("\n" + kClosing)) << view;
        // No escape byte reaches standard output in any case.
        EXPECT_EQ(view.find('\x1b'), std::string::npos);
        // Two runs, each with its two events and no third.
        EXPECT_EQ(event_bodies(service).size(), 4u);
    }
}

// The host root points at a tree whose /proc/cpuinfo is empty. Detection fails after the header is
// printed and before any request is made, so the service sees nothing.
TEST(FitCommand, DetectionFailureEndsWithOneAfterTheHeader) {
    TempDir root;
    root.write("proc/cpuinfo", "");
    FakeResultsService service;
    ProcessResult r = run_corvalite({"fit", "--json"}, {{"CORVALITE_HOST_ROOT", root.path().string()},
                                                        {"CORVALITE_API_BASE_URL", service.api_url()},
                                                        {"CORVALITE_BACKUP_API_BASE_URL", service.api_url()}});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.out, kBanner + kHeader);
    EXPECT_EQ(r.err, "Error detecting hardware: No CPUs detected\n");
    EXPECT_TRUE(service.requests().empty());
}

}  // namespace
}  // namespace corvalite::testing
