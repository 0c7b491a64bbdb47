#pragma once
// Release verification: files against their checksum sidecars or a release manifest.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/error.hpp"

namespace corvalite::release_verify {

/// One "[OK]" line of a successful verification: its label and value.
struct VerifiedItem {
    std::string label;
    std::string value;

    friend bool operator==(const VerifiedItem&, const VerifiedItem&) = default;
};

/// Checks a file against its sidecar (`sha256_file`, else "<file>.sha256").
/// Shows the file and its digest.
Result<std::vector<VerifiedItem>> verify_release_file(std::string_view file,
                                                      const std::optional<std::string>& sha256_file);

/// Checks the manifest's source and every target (digest and sidecar), stopping at the
/// first failure. Paths are taken as written, relative to the working folder.
/// Shows the manifest and the source digest.
Result<std::vector<VerifiedItem>> verify_release_manifest(std::string_view manifest_path);

/// File mode when `file` is given, else manifest mode, else the no-mode error.
Result<std::vector<VerifiedItem>> verify_release(const std::optional<std::string>& file,
                                                 const std::optional<std::string>& sha256_file,
                                                 const std::optional<std::string>& manifest);

}  // namespace corvalite::release_verify
