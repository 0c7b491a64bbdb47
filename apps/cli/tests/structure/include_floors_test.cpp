// The floors of the source tree: a folder of apps/cli/src includes only the folders the
// table below allows, which all sit below it (or beside it, where a service reads
// another's plain records). A new include of a folder above fails here with its file
// and line.

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace corvalite::testing {
namespace {

/// Top to bottom: main -> cli, workflow -> results_service, benchmark, compat, detect,
/// release_verify -> net, platform -> console -> common.
const std::map<std::string, std::set<std::string>> kAllowedIncludes = {
    {"main",
     {"cli", "workflow", "results_service", "benchmark", "compat", "detect", "release_verify", "net", "platform",
      "console", "common"}},
    {"cli", {"console", "common"}},
    {"workflow", {"results_service", "benchmark", "compat", "detect", "net", "platform", "console", "common"}},
    // The results-service library sends the hardware record, the run records and the fit records.
    {"results_service", {"benchmark", "compat", "detect", "net", "platform", "console", "common"}},
    {"benchmark", {"net", "platform", "console", "common"}},
    // The estimates judge the hardware record.
    {"compat", {"detect", "net", "platform", "console", "common"}},
    {"detect", {"platform", "console", "common"}},
    {"release_verify", {"platform", "console", "common"}},
    {"net", {"console", "common"}},
    {"platform", {"console", "common"}},
    {"console", {"common"}},
    {"common", {}},
};

struct Include {
    std::string file;  ///< relative to the source folder
    int line = 0;
    std::string from;
    std::string to;
};

/// Every #include "<folder>/..." of the program's own sources that crosses folders.
std::vector<Include> cross_folder_includes(const std::filesystem::path& src) {
    static const std::regex include(R"(^\s*#\s*include\s*"([A-Za-z0-9_]+)/)");
    std::vector<Include> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(src)) {
        if (!entry.is_regular_file()) continue;
        const std::string relative = entry.path().lexically_relative(src).generic_string();
        const std::string from = relative.substr(0, relative.find('/'));
        if (from == relative) continue;  // a file directly in src/
        std::ifstream in(entry.path());
        std::string text;
        for (int line = 1; std::getline(in, text); ++line) {
            std::smatch m;
            if (std::regex_search(text, m, include) && m[1] != from) found.push_back({relative, line, from, m[1]});
        }
    }
    return found;
}

TEST(IncludeFloors, NoFolderIncludesOneAboveIt) {
    const auto includes = cross_folder_includes(CORVALITE_SOURCE_DIR);
    ASSERT_FALSE(includes.empty());
    for (const Include& i : includes) {
        const auto allowed = kAllowedIncludes.find(i.from);
        if (allowed == kAllowedIncludes.end()) {
            ADD_FAILURE() << i.file << ": folder " << i.from << " is on no floor; add it to the table";
        } else if (!allowed->second.contains(i.to)) {
            ADD_FAILURE() << i.file << ":" << i.line << ": " << i.from << " includes " << i.to;
        }
    }
}

TEST(IncludeFloors, TheTableItselfRunsDownhill) {
    // Only the same-floor pairs the comments name may go both ways: none does.
    for (const auto& [from, tos] : kAllowedIncludes) {
        for (const std::string& to : tos) {
            const auto back = kAllowedIncludes.find(to);
            ASSERT_NE(back, kAllowedIncludes.end()) << to;
            EXPECT_FALSE(back->second.contains(from)) << from << " and " << to << " include each other";
        }
    }
}

}  // namespace
}  // namespace corvalite::testing
