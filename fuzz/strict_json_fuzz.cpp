// The strict JSON reader: any document skipped whole, and a small record (a text, a
// number and an optional number, as an object or an array) read from it. Errors carry a
// position inside the text, and on UTF-8 text the reader accepts exactly the documents
// that the general-purpose parser accepts: the grammar is the same. (A skipped value is
// not converted, so a number beyond the range of a double and an escaped lone surrogate
// pass here and not there.)

#include <array>
#include <cstdlib>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "common/json_reader.hpp"
#include "common/json_record.hpp"
#include "common/utf8.hpp"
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

/// Whether the general-purpose parser takes the text; nullopt when it refuses a number
/// beyond the range of a double or a lone surrogate, which a skipped value never meets.
std::optional<bool> general_parser_accepts(std::string_view text) {
    try {
        [[maybe_unused]] const auto parsed = nlohmann::json::parse(text);
        return true;
    } catch (const nlohmann::json::out_of_range&) {
        return std::nullopt;
    } catch (const nlohmann::json::parse_error& e) {
        if (std::string_view(e.what()).find("surrogate") != std::string_view::npos) return std::nullopt;
        return false;
    }
}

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
        // The general-purpose parser ends a text at a NUL byte (the results-service client
        // refuses such answers itself), so texts with one are left out of the comparison.
        if (corvalite::is_valid_utf8(text) && text.find('\0') == std::string_view::npos) {
            const auto accepted = general_parser_accepts(text);
            if (accepted && *accepted != !status) std::abort();
        }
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
