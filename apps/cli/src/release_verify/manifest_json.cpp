#include "release_verify/manifest_json.hpp"

#include <array>
#include <string>

#include <fmt/format.h>

#include "common/json_reader.hpp"

namespace corvalite::release_verify {
namespace {

using strict_json::JsonCursor;
using strict_json::JsonError;
using strict_json::JsonStatus;
using strict_json::MapAccess;
using strict_json::read_list;
using strict_json::read_string;
using strict_json::read_struct;
using strict_json::SeqAccess;

// One named field of a structure and how to read its value into the structure.
template <class T>
struct Field {
    std::string_view name;
    JsonStatus (*read)(JsonCursor&, T&);
};

// Reads a structure from an object (any key order, unknown keys skipped, duplicate and
// missing keys refused) or from an array of its values in field order.
template <class T, std::size_t N>
JsonStatus read_fields(JsonCursor& cursor, std::string_view type_name, const std::array<Field<T>, N>& fields,
                       T& out) {
    const std::string expecting = fmt::format("struct {}", type_name);
    const auto visit_seq = [&](SeqAccess& seq) -> JsonStatus {
        for (std::size_t i = 0; i < N; ++i) {
            bool has_element = false;
            if (auto e = seq.next_element(has_element)) return e;
            if (!has_element)
                return JsonError{fmt::format("invalid length {}, expected {} with {} elements", i, expecting, N)};
            if (auto e = fields[i].read(cursor, out)) return e;
        }
        return std::nullopt;
    };
    const auto visit_map = [&](MapAccess& map) -> JsonStatus {
        std::array<bool, N> seen{};
        for (;;) {
            std::optional<std::string> key;
            if (auto e = map.next_key(key)) return e;
            if (!key) break;
            std::size_t i = 0;
            while (i < N && fields[i].name != *key) ++i;
            if (i < N && seen[i]) return JsonError{fmt::format("duplicate field `{}`", fields[i].name)};
            if (auto e = map.next_value()) return e;
            if (i == N) {
                if (auto e = cursor.ignore_value()) return e;
                continue;
            }
            if (auto e = fields[i].read(cursor, out)) return e;
            seen[i] = true;
        }
        for (std::size_t i = 0; i < N; ++i) {
            if (!seen[i]) return JsonError{fmt::format("missing field `{}`", fields[i].name)};
        }
        return std::nullopt;
    };
    return read_struct(cursor, expecting, visit_seq, visit_map);
}

JsonStatus read_binary(JsonCursor& cursor, ManifestBinary& out) {
    static constexpr std::array<Field<ManifestBinary>, 2> kFields{{
        {"path", [](JsonCursor& c, ManifestBinary& b) { return read_string(c, b.path); }},
        {"sha256", [](JsonCursor& c, ManifestBinary& b) { return read_string(c, b.sha256); }},
    }};
    return read_fields(cursor, "ManifestBinary", kFields, out);
}

JsonStatus read_target(JsonCursor& cursor, ManifestTarget& out) {
    static constexpr std::array<Field<ManifestTarget>, 3> kFields{{
        {"path", [](JsonCursor& c, ManifestTarget& t) { return read_string(c, t.path); }},
        {"sha256", [](JsonCursor& c, ManifestTarget& t) { return read_string(c, t.sha256); }},
        {"hash_file", [](JsonCursor& c, ManifestTarget& t) { return read_string(c, t.hash_file); }},
    }};
    return read_fields(cursor, "ManifestTarget", kFields, out);
}

JsonStatus read_targets(JsonCursor& cursor, std::vector<ManifestTarget>& out) {
    return read_list(cursor, [&](SeqAccess& seq) -> JsonStatus {
        for (;;) {
            bool has_element = false;
            if (auto e = seq.next_element(has_element)) return e;
            if (!has_element) return std::nullopt;
            ManifestTarget target;
            if (auto e = read_target(cursor, target)) return e;
            out.push_back(std::move(target));
        }
    });
}

JsonStatus read_manifest(JsonCursor& cursor, ReleaseManifest& out) {
    static constexpr std::array<Field<ReleaseManifest>, 2> kFields{{
        {"source", [](JsonCursor& c, ReleaseManifest& m) { return read_binary(c, m.source); }},
        {"targets", [](JsonCursor& c, ReleaseManifest& m) { return read_targets(c, m.targets); }},
    }};
    return read_fields(cursor, "ReleaseManifest", kFields, out);
}

}  // namespace

Result<ReleaseManifest> parse_release_manifest(std::string_view text) {
    JsonCursor cursor(text);
    ReleaseManifest manifest;
    if (auto e = read_manifest(cursor, manifest)) return Error(e->message());
    if (auto e = cursor.end()) return Error(e->message());
    return manifest;
}

}  // namespace corvalite::release_verify
