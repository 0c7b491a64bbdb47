#pragma once
// The environment that makes the program find a file system without nameless files
// (support/no_nameless_files/), so that it stages its downloads under a hidden name.

#include <map>
#include <optional>
#include <string>

namespace corvalite::testing {

/// Environment changes that preload the library refusing nameless files.
std::map<std::string, std::optional<std::string>> no_nameless_files_env();

}  // namespace corvalite::testing
