/*
 * Builds and runs corvalite processes pointed at a fixture host folder, with a fixed locale and
 * time zone and the fake NVIDIA library reporting the desktop's RTX 4090. host_spec fills in these
 * defaults, and run_on_host adds the working folder and the stdout target before running.
 */
#include "support/fixture_host.hpp"

#include "support/fake_nvml_env.hpp"
#include "support/temp_dir.hpp"

namespace corvalite::testing {

ProcessSpec host_spec(const std::string& host, const std::vector<std::string>& args,
                      std::map<std::string, std::optional<std::string>> env) {
    // emplace never replaces an existing key, so the caller's entries win; for example, passing
    // no_nvml_env() keeps the fake library off.
    env.emplace("CORVALITE_HOST_ROOT", fixture("hosts/" + host).string());
    env.emplace("LANG", "en_US.UTF-8");
    env.emplace("TZ", "UTC0");
    for (auto& [name, value] : fake_nvml_env(kDesktopNvmlDevices)) env.emplace(name, value);
    return corvalite_spec(args, std::move(env));
}

ProcessResult run_on_host(const std::string& host, const std::vector<std::string>& args,
                          std::map<std::string, std::optional<std::string>> env, const std::string& cwd,
                          StdoutTarget stdout_target) {
    ProcessSpec spec = host_spec(host, args, std::move(env));
    spec.cwd = cwd;
    // Assigned after host_spec, so these two fields always come from the arguments.
    spec.stdout_target = stdout_target;
    return run_process(spec);
}

}  // namespace corvalite::testing
