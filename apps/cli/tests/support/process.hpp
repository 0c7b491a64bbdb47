#pragma once
// Runs a program as a black box: arguments, environment changes, standard input,
// working folder in; exit code, standard output and standard error out.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <sys/types.h>

namespace corvalite::testing {

/// What a finished program left behind.
struct ProcessResult {
    int exit_code = -1;  ///< the exit status, or 128 + signal number when killed
    std::string out;
    std::string err;
    long peak_rss_kib = 0;  ///< the program's peak resident memory, in KiB
};

/// Where a program's standard output goes instead of the pipe the result reads.
enum class StdoutTarget {
    pipe,      ///< collected into ProcessResult::out
    closed,    ///< no descriptor 1 at all, as after `>&-`
    dev_full,  ///< /dev/full, where every write fails with "No space left on device"
    /// a pipe whose reader has gone, as in `| head -1` once head has ended; SIGPIPE is
    /// ignored (as it is in every program this starts), so writes fail with EPIPE
    broken_pipe,
};

/// How to start a program. Environment entries with no value are removed.
struct ProcessSpec {
    std::vector<std::string> argv;
    std::map<std::string, std::optional<std::string>> env;
    std::string stdin_text;
    std::string cwd;
    bool inherit_env = true;
    StdoutTarget stdout_target = StdoutTarget::pipe;
    /// Called on a thread of its own once the program runs, with its process id (to
    /// signal it, say); the program is reaped only after the call has returned.
    std::function<void(pid_t)> while_running;
    /// Called with each piece of standard output as it is read (on the thread that
    /// collects it), besides collecting it into ProcessResult::out.
    std::function<void(std::string_view)> on_stdout;
    /// The reader of standard output goes away (closes the pipe, as `head` does once it
    /// has what it wants) as soon as this is true of what it has read so far; it is asked
    /// after each piece, on the thread that collects them, and may wait there.
    std::function<bool(const std::string& read_so_far)> reader_leaves_when;
    /// SIGPIPE at its default in the program, as a shell starts each program of a
    /// pipeline; otherwise the program finds it ignored.
    bool sigpipe_default = false;
};

/// Starts the program, feeds standard input, collects both outputs and waits.
ProcessResult run_process(const ProcessSpec& spec);

/// The built corvalite program.
std::string corvalite_bin();

/// How run_corvalite starts corvalite with the given arguments: a plain test
/// environment (colour variables cleared, proxies unset, services pointed at loopback)
/// with `env` applied over it.
ProcessSpec corvalite_spec(const std::vector<std::string>& args,
                           std::map<std::string, std::optional<std::string>> env = {});

/// Runs corvalite with the given arguments in a plain test environment: colour
/// variables cleared, proxies unset, services pointed at loopback.
ProcessResult run_corvalite(const std::vector<std::string>& args,
                            std::map<std::string, std::optional<std::string>> env = {}, std::string stdin_text = {},
                            std::string cwd = {}, std::function<void(pid_t)> while_running = {});

/// The environment changes run_corvalite applies before `env`.
std::map<std::string, std::optional<std::string>> base_test_env();

}  // namespace corvalite::testing
