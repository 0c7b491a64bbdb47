#pragma once
// Runs the program on one of the fixture hosts (apps/cli/tests/fixtures/hosts/).

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "support/process.hpp"

namespace corvalite::testing {

/// How run_on_host starts corvalite on the named fixture host (standard output into a pipe).
ProcessSpec host_spec(const std::string& host, const std::vector<std::string>& args,
                      std::map<std::string, std::optional<std::string>> env = {});

/// Runs corvalite on the named fixture host with a fixed locale (en_US.UTF-8) and time
/// zone (UTC), NVIDIA's library being the stand-in that reports the desktop's RTX 4090;
/// entries of `env` win over these. Standard output goes where `stdout_target` says.
ProcessResult run_on_host(const std::string& host, const std::vector<std::string>& args,
                          std::map<std::string, std::optional<std::string>> env = {}, const std::string& cwd = {},
                          StdoutTarget stdout_target = StdoutTarget::pipe);

}  // namespace corvalite::testing
