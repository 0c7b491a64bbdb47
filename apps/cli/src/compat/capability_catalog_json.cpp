#include "compat/capability_catalog_json.hpp"

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/json_record.hpp"
#include "common/utf8.hpp"
#include "compat/capability_catalog_messages.hpp"

namespace corvalite {
namespace {

using strict_json::ExtraValues;
using strict_json::Field;
using strict_json::JsonCursor;
using strict_json::JsonStatus;
using strict_json::MapAccess;
using strict_json::read_f64;
using strict_json::read_fields;
using strict_json::read_optional;
using strict_json::read_string;
using strict_json::read_vector;

// The records are read as from an already parsed JSON value, so an array form with too
// many values is a length error rather than trailing characters.
JsonStatus read_model(JsonCursor& cursor, CapabilityCatalogModel& out) {
    using M = CapabilityCatalogModel;
    static constexpr std::array<Field<M>, 6> kFields{{
        {"model_id", [](JsonCursor& c, M& m) { return read_string(c, m.model_id); }},
        {"display_name", [](JsonCursor& c, M& m) { return read_string(c, m.display_name); }},
        {"quant", [](JsonCursor& c, M& m) { return read_optional(c, m.quant, read_string); }, false},
        {"min_vram_gb", [](JsonCursor& c, M& m) { return read_f64(c, m.min_vram_gb); }},
        {"min_ram_gb", [](JsonCursor& c, M& m) { return read_f64(c, m.min_ram_gb); }},
        {"recommended_decode_tok_s",
         [](JsonCursor& c, M& m) { return read_optional(c, m.recommended_decode_tok_s, read_f64); }, false},
    }};
    return read_fields(cursor, "CapabilityCatalogModel", kFields, out, ExtraValues::InvalidLength);
}

JsonStatus read_entry(JsonCursor& cursor, CapabilityCatalogEntry& out) {
    using E = CapabilityCatalogEntry;
    static constexpr std::array<Field<E>, 2> kFields{{
        {"capability", [](JsonCursor& c, E& e) { return read_string(c, e.capability); }},
        {"models", [](JsonCursor& c, E& e) { return read_vector(c, e.models, read_model); }},
    }};
    return read_fields(cursor, "CapabilityCatalogEntry", kFields, out, ExtraValues::InvalidLength);
}

// What the root object holds; the `capabilities` value is only located here and read
// once the whole body is known to be JSON, so that a syntax error anywhere is a parse
// failure and not a payload failure.
struct RootMembers {
    std::optional<std::size_t> capabilities_at;  // offset of the value in the body
    std::optional<std::string> version;
    std::optional<std::string> updated_at;
};

// A text member as its text; a member of any other kind as none.
JsonStatus read_text_or_none(JsonCursor& cursor, std::optional<std::string>& out) {
    unsigned char first = 0;
    if (auto e = cursor.peek_value(first)) return e;
    out.reset();
    if (first != '"') return cursor.ignore_value();
    std::string text;
    if (auto e = read_string(cursor, text)) return e;
    out = std::move(text);
    return std::nullopt;
}

// Checks the whole body and notes the root's members (a later duplicate replaces an earlier one).
JsonStatus scan_root(JsonCursor& cursor, RootMembers& root) {
    unsigned char first = 0;
    if (auto e = cursor.peek_value(first)) return e;
    if (first == '{') {
        cursor.eat_char();
        MapAccess map(cursor);
        for (;;) {
            std::optional<std::string> key;
            if (auto e = map.next_key(key)) return e;
            if (!key) break;
            if (auto e = map.next_value()) return e;
            JsonStatus member;
            if (*key == "capabilities") {
                cursor.parse_whitespace();
                root.capabilities_at = cursor.offset();
                member = cursor.ignore_value();
            } else if (*key == "version") {
                member = read_text_or_none(cursor, root.version);
            } else if (*key == "updated_at") {
                member = read_text_or_none(cursor, root.updated_at);
            } else {
                member = cursor.ignore_value();
            }
            if (member) return member;
        }
        if (auto e = cursor.end_map()) return e;
    } else if (auto e = cursor.ignore_value()) {
        return e;
    }
    return cursor.end();
}

}  // namespace

Result<CapabilityCatalog> capability_catalog_from_body(std::string_view body) {
    if (!is_valid_utf8(body)) return Error(catalog_messages::failed_to_parse("invalid unicode code point"));
    RootMembers root;
    JsonCursor cursor(body);
    if (auto e = scan_root(cursor, root)) return Error(catalog_messages::failed_to_parse(e->message()));

    std::vector<CapabilityCatalogEntry> entries;
    if (root.capabilities_at) {
        JsonCursor member(body.substr(*root.capabilities_at));
        // A parsed value carries no text positions, so the reason has none either.
        if (auto e = read_vector(member, entries, read_entry)) return Error(catalog_messages::invalid_payload(e->text));
    }
    if (entries.empty()) return Error(std::string(catalog_messages::kCatalogEmpty));
    return CapabilityCatalog{root.version.value_or("v1"), root.updated_at.value_or(""), std::move(entries)};
}

}  // namespace corvalite
