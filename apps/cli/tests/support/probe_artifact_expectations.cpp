/*
 * Helpers the probe tests use to inspect what the stability probe wrote: the files in its artifact
 * folder, and a JSON object's member names in the object's own order.
 */
#include "support/probe_artifact_expectations.hpp"

namespace corvalite::testing {

std::vector<std::filesystem::path> probe_artifacts(const std::filesystem::path& artifact_base) {
    std::vector<std::filesystem::path> files;
    const auto folder = artifact_base / "tests" / "fixtures" / "stability";
    if (!std::filesystem::exists(folder)) return files;
    // Directory iteration order is unspecified, so callers needing an order must sort.
    for (const auto& e : std::filesystem::directory_iterator(folder)) files.push_back(e.path());
    return files;
}

std::vector<std::string> member_names(const nlohmann::ordered_json& object) {
    std::vector<std::string> names;
    for (const auto& [name, value] : object.items()) names.push_back(name);
    return names;
}

}  // namespace corvalite::testing
