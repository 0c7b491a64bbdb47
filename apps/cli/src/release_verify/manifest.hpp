#pragma once
// The release manifest: a source binary and the target binaries built from it.

#include <string>
#include <vector>

namespace corvalite::release_verify {

/// A binary with its recorded digest.
struct ManifestBinary {
    std::string path;
    std::string sha256;

    friend bool operator==(const ManifestBinary&, const ManifestBinary&) = default;
};

/// A target binary with its recorded digest and the path of its checksum sidecar.
struct ManifestTarget {
    std::string path;
    std::string sha256;
    std::string hash_file;

    friend bool operator==(const ManifestTarget&, const ManifestTarget&) = default;
};

/// The whole manifest document.
struct ReleaseManifest {
    ManifestBinary source;
    std::vector<ManifestTarget> targets;

    friend bool operator==(const ReleaseManifest&, const ReleaseManifest&) = default;
};

}  // namespace corvalite::release_verify
