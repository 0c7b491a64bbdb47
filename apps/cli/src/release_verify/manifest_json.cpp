/*
 * Parses the release manifest with table-driven readers: each struct has a static table pairing a
 * JSON key with a lambda that reads that key's value into one member, and read_fields drives that
 * table over one object. Nested objects recurse by calling the child reader, and targets go
 * through read_vector with read_target for each element. Parsing fills a default-constructed
 * manifest, and the cursor must then reach the end of the text.
 */
#include "release_verify/manifest_json.hpp"

#include <array>
#include <string>

#include "common/json_record.hpp"

namespace corvalite::release_verify {
namespace {

using strict_json::Field;
using strict_json::JsonCursor;
using strict_json::JsonStatus;
using strict_json::read_fields;
using strict_json::read_string;
using strict_json::read_vector;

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

JsonStatus read_manifest(JsonCursor& cursor, ReleaseManifest& out) {
    static constexpr std::array<Field<ReleaseManifest>, 2> kFields{{
        {"source", [](JsonCursor& c, ReleaseManifest& m) { return read_binary(c, m.source); }},
        {"targets", [](JsonCursor& c, ReleaseManifest& m) { return read_vector(c, m.targets, read_target); }},
    }};
    return read_fields(cursor, "ReleaseManifest", kFields, out);
}

}  // namespace

Result<ReleaseManifest> parse_release_manifest(std::string_view text) {
    JsonCursor cursor(text);
    ReleaseManifest manifest;
    // A set status means the read failed; only its message is carried into the returned Error, and
    // the partly filled manifest is dropped.
    if (auto e = read_manifest(cursor, manifest)) return Error(e->message());
    // Run only after the whole manifest was read; a status from the cursor here is an error even
    // though every field parsed.
    if (auto e = cursor.end()) return Error(e->message());
    return manifest;
}

}  // namespace corvalite::release_verify
