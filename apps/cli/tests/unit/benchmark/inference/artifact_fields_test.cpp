/*
 * Parameterized tests for check_model_artifact_fields: each case gives a model id, revision and
 * filename and the exact message expected, or none. The cases pin the order of checks: fields are
 * judged in the order model_id, revision, filename, and within a field the blank and control
 * checks come before length, and length before path safety and the .gguf ending.
 */
#include "benchmark/inference/artifact_fields.hpp"

#include <string>

#include <gtest/gtest.h>

namespace corvalite::inference {
namespace {

struct FieldCase {
    std::string name;
    std::string model_id;
    std::string revision;
    std::string filename;
    std::string message;  ///< empty when the fields pass
    // Makes gtest print only the case name for a failing parameter, not long or binary field
    // bytes.
    friend void PrintTo(const FieldCase& c, std::ostream* os) { *os << c.name; }
};

// The '{}' shapes get the field name filled in through field_message.
const std::string kEmpty = "Model artifact field '{}' is empty";
const std::string kUnsafe = "Model artifact identifier contains unsafe path characters";
const std::string kNotGguf = "Model filename must end with .gguf";

// The shape must contain "{}": find would return npos and replace would throw out_of_range.
std::string field_message(const char* shape, const char* field) {
    std::string s = shape;
    return s.replace(s.find("{}"), 2, field);
}

class ArtifactFields : public ::testing::TestWithParam<FieldCase> {};

TEST_P(ArtifactFields, GiveTheirMessage) {
    const FieldCase& c = GetParam();
    const Status s = check_model_artifact_fields(c.model_id, c.revision, c.filename);
    // An empty expected message means the fields must pass; the failure text then shows the
    // unexpected error.
    if (c.message.empty()) {
        EXPECT_TRUE(s.ok()) << s.error().message();
    } else {
        // ASSERT stops the test here, so error() is never read from an ok status.
        ASSERT_FALSE(s.ok());
        EXPECT_EQ(s.error().message(), c.message);
    }
}

// Kept as C strings for field_message; the std::string shapes above pass c_str().
const char* kControl = "Model artifact field '{}' contains control characters";
const char* kTooLong = "Model artifact field '{}' is too long";

/// Texts of exactly 512 and of 513 bytes: the longest field accepted and the shortest refused.
const std::string kLongest = std::string(512, 'a');
const std::string kOverlong = std::string(513, 'a');
/// 171 three-byte code points: 513 bytes, counted as bytes.
const std::string kOverlongEuros = [] {
    std::string s;
    for (int i = 0; i < 171; ++i) s += "\u20ac";
    return s;
}();

// Names each generated test after its case, so names must be unique and made of letters, digits
// and underscores. Length cases land on the byte limit: kLongest.substr(5) + ".gguf" is 507 + 5 =
// 512 bytes and passes, while the same built from kOverlong is 513 and fails.
// padded_fields_allowed and unicode_blank_filename show blank means all whitespace, non-ASCII
// spaces included, while trailing_blank_after_extension shows the .gguf ending is tested on the
// untrimmed name.
INSTANTIATE_TEST_SUITE_P(
    Cases, ArtifactFields,
    ::testing::Values(
        FieldCase{"canonical", "TheBloke/TinyLlama-1.1B-Chat-v1.0-GGUF", "main", "tinyllama-1.1b-chat-v1.0.Q4_K_M.gguf",
                  ""},
        FieldCase{"slash_in_revision_allowed", "owner/repo", "refs/pr/1", "m.gguf", ""},
        FieldCase{"padded_fields_allowed", " owner/repo ", " main", "m.gguf", ""},
        FieldCase{"empty_model_id", "", "main", "m.gguf", field_message(kEmpty.c_str(), "model_id")},
        FieldCase{"blank_revision", "o/r", "   ", "m.gguf", field_message(kEmpty.c_str(), "revision")},
        FieldCase{"unicode_blank_filename", "o/r", "main", "\u00a0\u3000", field_message(kEmpty.c_str(), "filename")},
        FieldCase{"tab_inside_model_id", "o/\tr", "main", "m.gguf", field_message(kControl, "model_id")},
        FieldCase{"nul_in_filename", "o/r", "main", std::string("m\0x.gguf", 8), field_message(kControl, "filename")},
        FieldCase{"del_in_revision", "o/r", "ma\x7fin", "m.gguf", field_message(kControl, "revision")},
        FieldCase{"c1_control_in_revision", "o/r", "ma\u0085in", "m.gguf", field_message(kControl, "revision")},
        // Each field is judged whole before the next: a blank revision beats a
        // control character in the file name.
        FieldCase{"first_field_wins", "o/r", "", "m\n.gguf", field_message(kEmpty.c_str(), "revision")},
        FieldCase{"fields_at_the_length_limit", kLongest, kLongest, kLongest.substr(5) + ".gguf", ""},
        FieldCase{"long_model_id", kOverlong, "main", "m.gguf", field_message(kTooLong, "model_id")},
        FieldCase{"long_revision", "o/r", kOverlong, "m.gguf", field_message(kTooLong, "revision")},
        FieldCase{"long_filename", "o/r", "main", kOverlong.substr(5) + ".gguf", field_message(kTooLong, "filename")},
        FieldCase{"length_counted_in_bytes", "o/r", kOverlongEuros, "m.gguf", field_message(kTooLong, "revision")},
        // Within a field the length comes after the blank and control checks; across
        // fields the order of the fields decides.
        FieldCase{"control_beats_length", kOverlong + "\x1b", "main", "m.gguf", field_message(kControl, "model_id")},
        FieldCase{"long_model_id_beats_blank_revision", kOverlong, "", "m.gguf", field_message(kTooLong, "model_id")},
        FieldCase{"blank_revision_beats_long_filename", "o/r", " ", kOverlong,
                  field_message(kEmpty.c_str(), "revision")},
        FieldCase{"length_beats_unsafe_parts", "o/../" + kOverlong, "main", "m.gguf",
                  field_message(kTooLong, "model_id")},
        FieldCase{"length_beats_extension", "o/r", "main", kOverlong, field_message(kTooLong, "filename")},
        FieldCase{"dotdot_in_model_id", "o/../r", "main", "m.gguf", kUnsafe},
        FieldCase{"slash_in_filename", "o/r", "main", "sub/m.gguf", kUnsafe},
        FieldCase{"question_in_revision", "o/r", "main?x=1", "m.gguf", kUnsafe},
        FieldCase{"hash_in_model_id", "o/r#x", "main", "m.gguf", kUnsafe},
        FieldCase{"backslash_in_revision", "o/r", "ma\\in", "m.gguf", kUnsafe},
        FieldCase{"unsafe_beats_extension", "o/r", "main", "..", kUnsafe},
        FieldCase{"upper_case_extension", "o/r", "main", "m.GGUF", kNotGguf},
        FieldCase{"no_extension", "o/r", "main", "model.bin", kNotGguf},
        FieldCase{"trailing_blank_after_extension", "o/r", "main", "m.gguf ", kNotGguf}),
    [](const ::testing::TestParamInfo<FieldCase>& info) { return info.param.name; });

}  // namespace
}  // namespace corvalite::inference
