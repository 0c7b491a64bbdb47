/*
 * Checks the release manifest parser, which reads a source binary and a list of targets. Each can
 * be given as an object with named fields in any order or as a positional array. Unknown keys are
 * skipped, but their values are still checked for syntax. Each failure message, with its line and
 * column, must match serde_json's wording for the same text. A final test nests 100000 brackets
 * inside a skipped value.
 */
#include "release_verify/manifest_json.hpp"

#include <gtest/gtest.h>

namespace corvalite::release_verify {
namespace {

// These are 34 characters, so after a leading { they end at column 35 and the next character sits
// at column 36.
const std::string kSource = R"("source":{"path":"a","sha256":"b"})";

TEST(ParseReleaseManifest, ReadsObjectsInAnyOrderSkippingUnknownKeys) {
    const auto manifest = parse_release_manifest(R"(
  {
    "version": {"deep": [1, 2.5, -3e2, true, false, null, "s\u00e9\n", [[{}]]]},
    "targets": [
      {"hash_file": "t.sha256", "sha256": "T", "path": "t", "note": null},
      ["u", "U", "u.sha256"]
    ],
    "source": {"sha256": "S", "path": "bin/app"},
    "signed": true
  }
)");
    ASSERT_TRUE(manifest.ok()) << manifest.error().message();
    // Fields are compared in the order source path and sha256, then each target's path, sha256 and
    // hash_file.
    EXPECT_EQ(*manifest, (ReleaseManifest{{"bin/app", "S"}, {{"t", "T", "t.sha256"}, {"u", "U", "u.sha256"}}}));
}

TEST(ParseReleaseManifest, AcceptsTheArrayFormAndDecodesEscapes) {
    // In the top-level array form, source is [path, sha256] and then come the targets. The escaped
    // surrogate pair becomes one four-byte UTF-8 sequence.
    const auto manifest = parse_release_manifest(R"([["p\u00e9\ud83d\ude00\/\"\\\t", "s"], []])");
    ASSERT_TRUE(manifest.ok()) << manifest.error().message();
    EXPECT_EQ(manifest->source.path, "p\xC3\xA9\xF0\x9F\x98\x80/\"\\\t");
    EXPECT_TRUE(manifest->targets.empty());

    const auto escaped_key = parse_release_manifest(R"({"sou\u0072ce":["a","b"],"targets":[]})");
    ASSERT_TRUE(escaped_key.ok()) << escaped_key.error().message();
    EXPECT_EQ(escaped_key->source.path, "a");
}

// Each message below is what serde_json gives for the same document.
TEST(ParseReleaseManifest, ReportsErrorsLikeSerdeJson) {
    const struct {
        std::string text;
        std::string message;
    } cases[] = {
        {"{" + kSource + "}", "missing field `targets` at line 1 column 36"},
        {R"({"targets":[]})", "missing field `source` at line 1 column 14"},
        {"{\n  \"source\": {\"path\": \"a\", \"sha256\": \"b\"},\n  \"targets\": [\n    {\"path\": \"t\", \"path\": "
         "\"u\"}\n  ]\n}",
         "duplicate field `path` at line 4 column 24"},
        {"{" + kSource + R"(,"targets":[],"source":1})", "duplicate field `source` at line 1 column 57"},
        {"{" + kSource + R"(,"targets":[{"path":5,"sha256":"s","hash_file":"h"}]})",
         "invalid type: integer `5`, expected a string at line 1 column 56"},
        {R"({"source":{"path":"a","sha256":null},"targets":[]})",
         "invalid type: null, expected a string at line 1 column 35"},
        {R"({"source":{"path":"a","sha256":true},"targets":[]})",
         "invalid type: boolean `true`, expected a string at line 1 column 35"},
        {R"({"source":{"path":"a","sha256":-1.5},"targets":[]})",
         "invalid type: floating point `-1.5`, expected a string at line 1 column 35"},
        {R"({"source":"x","targets":[]})",
         "invalid type: string \"x\", expected struct ManifestBinary at line 1 column 13"},
        {R"({"source":{"path":"a","sha256":"b"},"targets":{}})",
         "invalid type: map, expected a sequence at line 1 column 46"},
        {R"({"source":["a"],"targets":[]})",
         "invalid length 1, expected struct ManifestBinary with 2 elements at line 1 column 15"},
        {R"({"source":{"path":"a","sha256":"b"},"targets":[["t"]]})",
         "invalid length 1, expected struct ManifestTarget with 3 elements at line 1 column 52"},
        {R"({"source":["a","b","c"],"targets":[]})", "trailing characters at line 1 column 20"},
        {"{" + kSource + ",\"targets\":[]}\nx", "trailing characters at line 2 column 1"},
        {"{" + kSource + ",\"targets\":[]", "EOF while parsing an object at line 1 column 48"},
        {"", "EOF while parsing a value at line 1 column 0"},
        {"x", "expected value at line 1 column 1"},
        {"{" + kSource + ",\"targets\":[],5:1}", "key must be a string at line 1 column 50"},
        {"{" + kSource + " \"targets\":[]}", "expected `,` or `}` at line 1 column 37"},
        {"{" + kSource + ",\"targets\" []}", "expected `:` at line 1 column 47"},
        {R"({"source":{"path":"a\q","sha256":"b"},"targets":[]})", "invalid escape at line 1 column 22"},
        {"{\"source\":{\"path\":\"a\tb\",\"sha256\":\"b\"},\"targets\":[]}",
         "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 21"},
        {"{\"source\":{\"path\":\"a\nb\",\"sha256\":\"b\"},\"targets\":[]}",
         "control character (\\u0000-\\u001F) found while parsing a string at line 2 column 0"},
        {"{" + kSource + ",\"targets\":[],}", "trailing comma at line 1 column 50"},
        {R"({"source":{"path":"a","sha256":"b"},"targets":[["t","s","h",]]})", "trailing comma at line 1 column 61"},
        {"{" + kSource + ",\"targets\":[],\"x\":-}", "invalid number at line 1 column 55"},
        {"{" + kSource + ",\"targets\":[],\"x\":1e400}", "targets"},  // skipped values are checked, not computed
        {R"({"source":{"path":1e400,"sha256":"b"},"targets":[]})", "number out of range at line 1 column 23"},
        {R"({"source":{"path":"\udc00","sha256":"b"},"targets":[]})",
         "lone leading surrogate in hex escape at line 1 column 25"},
        {R"({"source":{"path":"a\ud800\u0041","sha256":"b"},"targets":[]})",
         "lone leading surrogate in hex escape at line 1 column 32"},
        {R"({"source":{"path":"\ud800","sha256":"b"},"targets":[]})",
         "unexpected end of hex escape at line 1 column 26"},
        {"{" + kSource + ",\"targets\":[],\"x\":tru}", "expected ident at line 1 column 57"},
        {"{" + kSource + ",\"targets\":[],\"x\":{\"a\":1,}}", "key must be a string at line 1 column 61"},
        {"{" + kSource + ",\"targets\":[],\"x\":[1,]}", "expected value at line 1 column 57"},
        {"{" + kSource + ",\"targets\":[],\"x\":\"abc", "EOF while parsing a string at line 1 column 57"},
        {std::string("{\"source\":{\"path\":\"a\\u00") + "\"}", "invalid escape at line 1 column 25"},
    };
    for (const auto& c : cases) {
        const auto result = parse_release_manifest(c.text);
        // A message of "targets" marks a case that must parse; the loop checks only success for
        // it.
        if (c.message == "targets") {
            EXPECT_TRUE(result.ok()) << c.text;
            continue;
        }
        // ASSERT stops the loop at the first text that wrongly parses, so no later case runs on a
        // stale result.
        ASSERT_FALSE(result.ok()) << c.text;
        EXPECT_EQ(result.error().message(), c.message) << c.text;
    }
}

TEST(ParseReleaseManifest, DeepNestingInSkippedValuesIsFine) {
    const std::string deep =
        "{" + kSource + ",\"targets\":[],\"x\":" + std::string(100000, '[') + std::string(100000, ']') + "}";
    // A skipped value nested 100000 levels deep still parses.
    EXPECT_TRUE(parse_release_manifest(deep).ok());
    const std::string unclosed = "{" + kSource + ",\"targets\":[],\"x\":" + std::string(100000, '[');
    // The 53-character prefix plus 100000 brackets puts the last bracket, where EOF is reported,
    // at column 100053.
    EXPECT_EQ(parse_release_manifest(unclosed).error().message(), "EOF while parsing a list at line 1 column 100053");
}

}  // namespace
}  // namespace corvalite::release_verify
