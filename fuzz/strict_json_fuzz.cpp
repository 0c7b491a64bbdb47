// The strict JSON reader: any document skipped whole, and a small record (a text, a
// number and an optional number, as an object or an array) read from it. Errors carry a
// position inside the text.

#include <array>
#include <cstdlib>
#include <optional>
#include <string>

#include "common/json_reader.hpp"
#include "common/json_record.hpp"
#include "fuzz_input.hpp"

namespace {

using namespace corvalite::strict_json;

struct Sample {
    std::string name;
    double size = 0;
    std::optional<double> rate;
};

const std::array<Field<Sample>, 3> kFields = {{
    {"name", [](JsonCursor& c, Sample& s) { return read_string(c, s.name); }},
    {"size", [](JsonCursor& c, Sample& s) { return read_f64(c, s.size); }},
    {"rate", [](JsonCursor& c, Sample& s) { return read_optional<double>(c, s.rate, read_f64); }, false},
}};

void check_placed(const JsonStatus& status, std::string_view text) {
    if (!status) return;
    if (status->text.empty() || status->message().empty()) std::abort();
    // Lines are counted from 1; a placed error's line exists in the text.
    std::size_t lines = 1;
    for (const char c : text) lines += c == '\n';
    if (status->line > lines) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = corvalite::fuzz::as_text(data, size);
    {
        JsonCursor cursor(text);
        JsonStatus status = cursor.ignore_value();
        if (!status) status = cursor.end();
        if (!status && cursor.offset() > text.size()) std::abort();
        check_placed(status, text);
    }
    {
        JsonCursor cursor(text);
        Sample sample;
        JsonStatus status = read_fields(cursor, "Sample", kFields, sample);
        if (!status) status = cursor.end();
        check_placed(status, text);
    }
    return 0;
}
