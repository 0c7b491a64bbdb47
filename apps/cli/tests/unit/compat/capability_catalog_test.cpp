/*
 * Checks how the capability catalogue is read from a response body, what the built-in catalogue
 * holds, how its messages are worded, and how a failed read falls back to the built-in catalogue.
 * A model may be a JSON object or a six-element array, and an entry may be an object or a
 * two-element array. One bad model or entry refuses the whole document. A body that is not JSON
 * gives the parse message, and a valid document with nothing in capabilities gives the empty
 * message. Anything else wrong gives the payload message with its detail appended.
 */
#include "compat/capability_catalog.hpp"

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "compat/capability_catalog_json.hpp"
#include "compat/capability_catalog_messages.hpp"

namespace corvalite {
namespace {

// The same model in JSON and value form, so a case can embed the text and compare the result
// against the value.
const std::string kModel =
    R"({"model_id":"m","display_name":"M","quant":"Q5_K_M","min_vram_gb":4.5,"min_ram_gb":8,"recommended_decode_tok_s":40})";
const CapabilityCatalogModel kModelValue{"m", "M", "Q5_K_M", 4.5, 8.0, 40.0};

// A document whose one coding entry holds the given model texts.
std::string coding(const std::string& models) {
    return R"({"capabilities":[{"capability":"coding","models":[)" + models + "]}]}";
}

// The defaults match what reading yields when version or updated_at is missing or is not a string.
CapabilityCatalog one_entry(std::vector<CapabilityCatalogModel> models, std::string version = "v1",
                            std::string updated_at = "") {
    return CapabilityCatalog{std::move(version), std::move(updated_at), {{"coding", std::move(models)}}};
}

// Refusals in the table are one of these prefixes joined to a detail, or the empty message alone.
const std::string kPayload = "Invalid capability catalog payload: ";
const std::string kParse = "Failed to parse capability catalog response: ";
const std::string kEmpty = "Capability catalog is empty";

// On objects, unknown members are ignored even when repeated, but a repeated known member is
// refused. quant and recommended_decode_tok_s may be null or missing, while the two memory figures
// may not, and integers are read as floating numbers. An array form that is too short names the
// expected length, and one that is too long says fewer elements.
TEST(CapabilityCatalogFromBody, ReadsDocumentsByTheRecordRules) {
    const struct {
        std::string body;
        std::variant<CapabilityCatalog, std::string> expected;  // the catalogue, or the refusal
    } cases[] = {
        // Accepted documents.
        {coding(""), one_entry({})},
        {coding(kModel), one_entry({kModelValue})},
        {R"({"version":"v7","updated_at":"2026-01-01","extra":[1,{"a":null}],"capabilities":[["coding",[]]]})",
         one_entry({}, "v7", "2026-01-01")},
        {R"({"version":2,"updated_at":false,"capabilities":[{"capability":"coding","models":[]}]})", one_entry({})},
        {R"({"version":"","capabilities":[{"capability":"coding","models":[]}]})", one_entry({}, "")},
        {coding(R"(["m","M",null,4,8,null])"), one_entry({{"m", "M", std::nullopt, 4.0, 8.0, std::nullopt}})},
        {coding(R"({"model_id":"m","display_name":"M","min_vram_gb":8,"min_ram_gb":-1.5e1,"note":{"x":[]}})"),
         one_entry({{"m", "M", std::nullopt, 8.0, -15.0, std::nullopt}})},
        {coding(R"({"model_id":"m","display_name":"M","quant":null,"min_vram_gb":0.8,"min_ram_gb":4,)"
                R"("recommended_decode_tok_s":null,"note":1,"note":2})"),
         one_entry({{"m", "M", std::nullopt, 0.8, 4.0, std::nullopt}})},
        {coding(R"(["caf\u00e9","\"Q\"","Q8_0",1,2,3])"), one_entry({{"caf\xC3\xA9", "\"Q\"", "Q8_0", 1.0, 2.0, 3.0}})},
        {R"({"capabilities":[{"capability":"coding","models":[]},{"models":[],"capability":"coding"}]})",
         CapabilityCatalog{"v1", "", {{"coding", {}}, {"coding", {}}}}},
        // The root is a plain JSON value: of a repeated member the last one counts.
        {R"({"capabilities":5,"version":"a","version":null,"capabilities":[["coding",[]]]})", one_entry({})},

        // Nothing to read.
        {R"({"capabilities":[]})", kEmpty},
        {"{}", kEmpty},
        {R"([{"capabilities":[["coding",[]]]}])", kEmpty},
        {R"("capabilities")", kEmpty},
        {R"({"capabilities":[["coding",[]]],"capabilities":[]})", kEmpty},

        // One bad model, entry or list refuses the whole document.
        {coding(kModel + R"(,{"model_id":"m","display_name":"M","min_vram_gb":4})"),
         kPayload + "missing field `min_ram_gb`"},
        {R"({"capabilities":[["coding",[)" + kModel + R"(]],["embeddings",[["e","E",null,1,2]]]]})",
         kPayload + "invalid length 5, expected struct CapabilityCatalogModel with 6 elements"},
        {coding(R"({"model_id":"m","model_id":"n","display_name":"M","min_vram_gb":4,"min_ram_gb":8})"),
         kPayload + "duplicate field `model_id`"},
        {coding(R"({"model_id":"m","display_name":"M","min_vram_gb":"8","min_ram_gb":8})"),
         kPayload + "invalid type: string \"8\", expected f64"},
        {coding(R"({"model_id":"m","display_name":"M","min_vram_gb":null,"min_ram_gb":8})"),
         kPayload + "invalid type: null, expected f64"},
        {coding(R"({"model_id":7,"display_name":"M","min_vram_gb":1,"min_ram_gb":8})"),
         kPayload + "invalid type: integer `7`, expected a string"},
        {coding(R"({"model_id":"m","display_name":"M","quant":4,"min_vram_gb":1,"min_ram_gb":8})"),
         kPayload + "invalid type: integer `4`, expected a string"},
        {coding(
             R"({"model_id":"m","display_name":"M","min_vram_gb":1,"min_ram_gb":8,"recommended_decode_tok_s":true})"),
         kPayload + "invalid type: boolean `true`, expected f64"},
        {coding(R"(["m","M",null,4,8])"),
         kPayload + "invalid length 5, expected struct CapabilityCatalogModel with 6 elements"},
        {coding(R"(["m","M",null,4,8,null,"extra"])"), kPayload + "invalid length 7, expected fewer elements in array"},
        {coding("5"), kPayload + "invalid type: integer `5`, expected struct CapabilityCatalogModel"},
        {R"({"capabilities":[["coding"]]})",
         kPayload + "invalid length 1, expected struct CapabilityCatalogEntry with 2 elements"},
        {R"({"capabilities":[["coding",[],null]]})", kPayload + "invalid length 3, expected fewer elements in array"},
        {R"({"capabilities":[{"capability":"coding"}]})", kPayload + "missing field `models`"},
        {R"({"capabilities":[{"capability":"coding","models":{}}]})",
         kPayload + "invalid type: map, expected a sequence"},
        {R"({"capabilities":["coding"]})",
         kPayload + "invalid type: string \"coding\", expected struct CapabilityCatalogEntry"},
        {R"({"capabilities":{"coding":[]}})", kPayload + "invalid type: map, expected a sequence"},
        {R"({"capabilities":null})", kPayload + "invalid type: null, expected a sequence"},

        // Not JSON: a syntax error anywhere, also inside a member that is not read.
        {"", kParse + "EOF while parsing a value at line 1 column 0"},
        {"<html>503</html>", kParse + "expected value at line 1 column 1"},
        {coding(kModel) + "]", kParse + "trailing characters at line 1 column 170"},
        {coding("") + " x", kParse + "trailing characters at line 1 column 56"},
        {R"({"capabilities":[["coding",[]]],"x":tru})", kParse + "expected ident at line 1 column 40"},
        {coding(R"({"model_id":"m",})"), kParse + "key must be a string at line 1 column 67"},
        {"{\"capabilities\":[[\"cod\xFFing\",[]]]}", kParse + "invalid unicode code point"},
    };
    // Syntax errors report the line and the column, counted from 1, of the first bad character.
    // coding("") is 54 characters, so the x after a space is column 56, and the unfinished tru is
    // reported at column 40, where the } stands. An empty body is column 0, and a bad UTF-8 byte
    // gets no position.
    for (const auto& c : cases) {
        const Result<CapabilityCatalog> result = capability_catalog_from_body(c.body);
        // get_if picks the branch. A catalogue in expected means the body must be accepted and
        // equal it, and a string means it must be refused with exactly that message.
        if (const auto* catalog = std::get_if<CapabilityCatalog>(&c.expected)) {
            ASSERT_TRUE(result.ok()) << c.body << "\n" << result.error().message();
            EXPECT_EQ(*result, *catalog) << c.body;
        } else {
            ASSERT_FALSE(result.ok()) << c.body;
            EXPECT_EQ(result.error().message(), std::get<std::string>(c.expected)) << c.body;
        }
    }
}

// Fourteen is the sum of the four entry sizes, 4 + 4 + 3 + 3.
TEST(BuiltinCapabilityCatalog, HoldsFourteenModelsInFourCapabilities) {
    const CapabilityCatalog catalog = builtin_capability_catalog();
    EXPECT_EQ(catalog.version, "v1-fallback");
    EXPECT_EQ(catalog.updated_at, "local");
    std::vector<std::string> names;
    std::vector<std::size_t> sizes;
    for (const CapabilityCatalogEntry& e : catalog.capabilities) {
        names.push_back(e.capability);
        sizes.push_back(e.models.size());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"coding", "general_chat", "math_reasoning", "embeddings"}));
    EXPECT_EQ(sizes, (std::vector<std::size_t>{4, 4, 3, 3}));
    // Spot checks of single models; by the order checked above, capabilities[2] is math_reasoning
    // and capabilities[3] is embeddings.
    EXPECT_EQ(catalog.capabilities[0].models[0],
              (CapabilityCatalogModel{"qwen2.5-coder-7b", "Qwen 2.5 Coder 7B", "Q4_K_M", 5.0, 8.0, 70.0}));
    EXPECT_EQ(catalog.capabilities[2].models[2],
              (CapabilityCatalogModel{"mixtral-8x7b-instruct", "Mixtral 8x7B Instruct", "Q3_K_M", 20.0, 28.0, 32.0}));
    EXPECT_EQ(catalog.capabilities[3].models[1],
              (CapabilityCatalogModel{"mxbai-embed-large", "Mxbai Embed Large", "Q4_K_M", 0.8, 4.0, 120.0}));
    EXPECT_EQ(catalog.capabilities[3].models[2],
              (CapabilityCatalogModel{"all-minilm-l6-v2", "all-MiniLM-L6-v2", "Q8_0", 0.5, 4.0, 155.0}));
}

// The status text follows the code, and a code with no known reason phrase gets <unknown status
// code>.
TEST(CatalogMessages, NameTheFailedStep) {
    EXPECT_EQ(catalog_messages::failed_to_fetch("error sending request"),
              "Failed to fetch capability catalog: error sending request");
    EXPECT_EQ(catalog_messages::catalog_returned(503), "Capability catalog returned 503 Service Unavailable");
    EXPECT_EQ(catalog_messages::catalog_returned(599), "Capability catalog returned 599 <unknown status code>");
}

TEST(CatalogOrBuiltin, FallsBackSilentlyOnAnyError) {
    const CapabilityCatalog remote = one_entry({kModelValue}, "v9");
    // A catalogue read without error is used as it is and tagged remote.
    EXPECT_EQ(catalog_or_builtin(remote), (SourcedCatalog{remote, "remote"}));
    // The empty-document error is dropped; only the fallback_local tag shows that the built-in
    // catalogue was used.
    EXPECT_EQ(catalog_or_builtin(capability_catalog_from_body("{}")),
              (SourcedCatalog{builtin_capability_catalog(), "fallback_local"}));
}

}  // namespace
}  // namespace corvalite
