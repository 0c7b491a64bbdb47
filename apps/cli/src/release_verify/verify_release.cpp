/*
 * Verifies release files against recorded SHA-256 digests in two modes: a single file against its
 * sidecar, or a manifest whose source and targets are each checked on disk. Every step returns the
 * first error it meets, so checks run in a fixed order: existence, then digest parsing, then
 * hashing, then comparison. A success returns the label and value pairs the command prints.
 * verify_release only picks the mode, and the file option wins when both are given.
 */
#include "release_verify/verify_release.hpp"

#include "common/sha256_text.hpp"
#include "common/text_file.hpp"
#include "release_verify/checksum_sidecar.hpp"
#include "release_verify/file_digest.hpp"
#include "release_verify/manifest_json.hpp"
#include "release_verify/verify_messages.hpp"

namespace corvalite::release_verify {
namespace {

// Order per target: the binary must exist, its recorded digest must normalise, its hash must
// match, and only then is the sidecar checked, against the computed digest, which by then equals
// the recorded one.
Status verify_target(const ManifestTarget& target) {
    if (!path_exists(target.path)) return Error(messages::manifest_target_missing(target.path));
    const auto expected = normalize_sha256_hex(target.sha256, messages::manifest_target_label(target.path));
    if (!expected) return expected.error();
    const auto computed = sha256_file_hex(target.path);
    if (!computed) return computed.error();
    if (*computed != *expected) return Error(messages::target_sha256_mismatch(target.path, *expected, *computed));
    // Sidecar existence is tested first so a missing sidecar gets its own message rather than a
    // read error.
    if (!path_exists(target.hash_file)) return Error(messages::manifest_target_checksum_missing(target.hash_file));
    const auto recorded = read_checksum_sidecar(target.hash_file);
    if (!recorded) return recorded.error();
    if (*recorded != *computed)
        return Error(messages::checksum_sidecar_mismatch(target.hash_file, *computed, *recorded));
    return {};
}

}  // namespace

Result<std::vector<VerifiedItem>> verify_release_file(std::string_view file,
                                                      const std::optional<std::string>& sha256_file) {
    if (!path_exists(file)) return Error(messages::release_file_not_found(file));
    // With no override, "dist/app" looks for "dist/app.sha256".
    const std::string sidecar = sha256_file ? *sha256_file : std::string(file) + ".sha256";
    if (!path_exists(sidecar)) return Error(messages::checksum_sidecar_not_found(sidecar));
    const auto expected = read_checksum_sidecar(sidecar);
    if (!expected) return expected.error();
    const auto computed = sha256_file_hex(file);
    if (!computed) return computed.error();
    // The digests are compared as plain text, so the normalised sidecar digest must come out in
    // the same form that sha256_file_hex produces.
    if (*computed != *expected) return Error(messages::sha256_mismatch(file, *expected, *computed));
    return std::vector<VerifiedItem>{{"File", std::string(file)}, {"SHA256", *computed}};
}

Result<std::vector<VerifiedItem>> verify_release_manifest(std::string_view manifest_path) {
    if (!path_exists(manifest_path)) return Error(messages::release_manifest_not_found(manifest_path));
    const auto text = read_text_file(manifest_path);
    if (!text) return text.error();
    const auto manifest = parse_release_manifest(*text);
    if (!manifest)
        return Error(messages::failed_to_parse_manifest(manifest_path, manifest.error().message()), manifest.error());

    const ManifestBinary& source = manifest->source;
    if (!path_exists(source.path)) return Error(messages::manifest_source_missing(source.path));
    const auto expected = normalize_sha256_hex(source.sha256, messages::kManifestSourceLabel);
    if (!expected) return expected.error();
    const auto computed = sha256_file_hex(source.path);
    if (!computed) return computed.error();
    if (*computed != *expected) return Error(messages::source_sha256_mismatch(source.path, *expected, *computed));

    // Targets are checked in manifest order and the loop stops at the first failure; an empty
    // target list verifies on the source alone.
    for (const ManifestTarget& target : manifest->targets) {
        if (auto status = verify_target(target); !status) return status.error();
    }
    return std::vector<VerifiedItem>{{"Manifest", std::string(manifest_path)}, {"Source SHA256", *computed}};
}

Result<std::vector<VerifiedItem>> verify_release(const std::optional<std::string>& file,
                                                 const std::optional<std::string>& sha256_file,
                                                 const std::optional<std::string>& manifest) {
    if (file) return verify_release_file(*file, sha256_file);
    if (manifest) return verify_release_manifest(*manifest);
    return Error(std::string(messages::kNoMode));
}

}  // namespace corvalite::release_verify
