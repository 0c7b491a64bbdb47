/*
 * Starts a program with posix_spawn and exchanges data with it through pipes. build_environment
 * merges the inherited environment with the spec's changes, and run_process wires descriptors 0 to
 * 2 before spawning. A single poll loop then feeds standard input and drains standard output and
 * error until both outputs are closed and input is finished; after it, the watcher thread is
 * joined and the child reaped. corvalite_spec and run_corvalite put base_test_env under the
 * caller's changes, so corvalite runs see loopback services and no proxy or colour settings.
 * SIGPIPE stays ignored in the test process after the first run.
 */
#include "support/process.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace corvalite::testing {
namespace {

// Entries are keyed by name in a map, so a spec change overrides an inherited value and the result
// comes out sorted by name; an inherited entry with no '=' is dropped. Example: inherited
// PATH=/bin with the change {PATH: nullopt} leaves no PATH at all.
std::vector<std::string> build_environment(const ProcessSpec& spec) {
    std::map<std::string, std::string> merged;
    if (spec.inherit_env) {
        for (char** e = environ; *e; ++e) {
            std::string entry(*e);
            const auto eq = entry.find('=');
            if (eq != std::string::npos) merged[entry.substr(0, eq)] = entry.substr(eq + 1);
        }
    }
    // A nullopt value removes the variable; with inherit_env false there is usually nothing to
    // remove and it is a no-op.
    for (const auto& [k, v] : spec.env) {
        if (v)
            merged[k] = *v;
        else
            merged.erase(k);
    }
    std::vector<std::string> out;
    for (const auto& [k, v] : merged) out.push_back(k + "=" + v);
    return out;
}

}  // namespace

ProcessResult run_process(const ProcessSpec& spec) {
    // Ignored before the program starts, which inherits it: a reader that goes away is
    // an error on a write, not a signal, for both sides.
    signal(SIGPIPE, SIG_IGN);
    // gone backs StdoutTarget::broken_pipe: its read end is closed at once, so writes to its write
    // end fail with EPIPE. All ends are close-on-exec; the child keeps only the copies dup2 places
    // on 0 to 2, which do not carry the flag.
    int in[2], out[2], err[2], gone[2];
    if (pipe2(in, O_CLOEXEC) || pipe2(out, O_CLOEXEC) || pipe2(err, O_CLOEXEC) || pipe2(gone, O_CLOEXEC))
        throw std::runtime_error("pipe failed");
    // Closed before spawning, so no process ever holds a reader for gone.
    close(gone[0]);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, in[0], 0);
    switch (spec.stdout_target) {
        case StdoutTarget::pipe: posix_spawn_file_actions_adddup2(&fa, out[1], 1); break;
        // The child starts with descriptor 1 absent, so its writes to standard output fail with
        // EBADF.
        case StdoutTarget::closed: posix_spawn_file_actions_addclose(&fa, 1); break;
        case StdoutTarget::dev_full: posix_spawn_file_actions_addopen(&fa, 1, "/dev/full", O_WRONLY, 0); break;
        case StdoutTarget::broken_pipe: posix_spawn_file_actions_adddup2(&fa, gone[1], 1); break;
    }
    posix_spawn_file_actions_adddup2(&fa, err[1], 2);
    // An empty cwd leaves the child in the parent's working folder.
    if (!spec.cwd.empty()) posix_spawn_file_actions_addchdir_np(&fa, spec.cwd.c_str());

    std::vector<char*> argv;
    // posix_spawn takes char* const arrays, hence the const_cast; the strings stay alive in spec
    // until the call returns.
    for (const auto& a : spec.argv) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const auto env_strings = build_environment(spec);
    std::vector<char*> envp;
    for (const auto& e : env_strings) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);

    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // Ignored dispositions survive exec, so without this the child inherits the SIG_IGN set above;
    // POSIX_SPAWN_SETSIGDEF resets SIGPIPE only.
    if (spec.sigpipe_default) {
        sigset_t defaults;
        sigemptyset(&defaults);
        sigaddset(&defaults, SIGPIPE);
        posix_spawnattr_setsigdefault(&attributes, &defaults);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    }

    pid_t pid;
    // argv[0] is used as the path itself, with no PATH search; rc is an error number returned
    // directly, not errno.
    const int rc = posix_spawn(&pid, argv[0], &fa, &attributes, argv.data(), envp.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&fa);
    // The parent drops the child's ends so that out and err reach end-of-file once every holder of
    // the write ends has exited, and so a broken_pipe child is the only holder of gone.
    close(gone[1]);
    close(in[0]);
    close(out[1]);
    close(err[1]);
    if (rc != 0) {
        close(in[1]);
        close(out[0]);
        close(err[0]);
        throw std::runtime_error(std::string("spawn failed: ") + std::strerror(rc));
    }

    std::thread watcher;
    // Started only after a successful spawn, so the watcher always receives a real pid.
    if (spec.while_running) watcher = std::thread(spec.while_running, pid);
    ProcessResult result;
    std::size_t written = 0;
    int in_fd = in[1];
    // Empty input is closed at once so the program sees end of input immediately; otherwise the
    // write end is made non-blocking so a big input never stalls the loop while outputs need
    // draining.
    if (spec.stdin_text.empty()) {
        close(in_fd);
        in_fd = -1;
    } else {
        fcntl(in_fd, F_SETFL, O_NONBLOCK);
    }
    // Output pipes still open; the loop ends when this is zero and input is written or abandoned.
    int open_outputs = 2;
    char buf[65536];
    while (open_outputs > 0 || in_fd >= 0) {
        pollfd fds[3];
        nfds_t n = 0;
        // Closed descriptors are marked -1 and left out, so the poll set holds zero to three
        // entries.
        if (out[0] >= 0) fds[n++] = {out[0], POLLIN, 0};
        if (err[0] >= 0) fds[n++] = {err[0], POLLIN, 0};
        if (in_fd >= 0) fds[n++] = {in_fd, POLLOUT, 0};
        // Any other poll error stops collecting and goes straight to joining and reaping.
        if (poll(fds, n, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        for (nfds_t i = 0; i < n; ++i) {
            if (!fds[i].revents) continue;
            // A short write keeps the rest for the next POLLOUT. Example: if the first write takes
            // 65536 of 100000 bytes, written becomes 65536 and a later round sends the remaining
            // 34464.
            if (fds[i].fd == in_fd) {
                const ssize_t w = write(in_fd, spec.stdin_text.data() + written, spec.stdin_text.size() - written);
                if (w > 0) written += static_cast<std::size_t>(w);
                // Any failed write, such as EPIPE once the program has closed its input, abandons
                // the rest of the input.
                if (w < 0 || written == spec.stdin_text.size()) {
                    close(in_fd);
                    in_fd = -1;
                }
                continue;
            }
            // POLLHUP and POLLERR land here too: read then returns 0 or -1, and either ends that
            // output.
            const ssize_t r = read(fds[i].fd, buf, sizeof buf);
            if (r > 0) {
                const std::string_view piece(buf, static_cast<std::size_t>(r));
                if (fds[i].fd == out[0]) {
                    result.out.append(piece);
                    if (spec.on_stdout) spec.on_stdout(piece);
                    // Asked only after a piece of standard output; closing the read end makes the
                    // child's later writes fail with EPIPE, or kill it when SIGPIPE is at its
                    // default.
                    if (spec.reader_leaves_when && spec.reader_leaves_when(result.out)) {
                        close(out[0]);
                        out[0] = -1;
                        --open_outputs;
                    }
                } else {
                    result.err.append(piece);
                }
            } else {
                // End of file or a read error closes that output for good; the ternary picks which
                // slot to mark so later rounds skip it.
                close(fds[i].fd);
                (fds[i].fd == out[0] ? out[0] : err[0]) = -1;
                --open_outputs;
            }
        }
    }
    // Until it is reaped the process id cannot name another process, so the watcher
    // never signals a stranger.
    if (watcher.joinable()) watcher.join();
    int status = 0;
    rusage usage{};
    // wait4 also returns the child's resource usage; EINTR is retried so a signal to the test
    // process does not lose the status.
    while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {}
    // Example: exit(3) gives 3, while a kill by signal 9 gives 137, as a shell reports it.
    result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    // On Linux ru_maxrss is already in kilobytes, so it is stored unchanged.
    result.peak_rss_kib = usage.ru_maxrss;
    return result;
}

std::string corvalite_bin() {
    // The environment variable takes precedence over the CORVALITE_BIN path compiled in.
    if (const char* bin = std::getenv("CORVALITE_BIN")) return bin;
    return CORVALITE_BIN;
}

// Removals map to nullopt; proxy variables are cleared in both spellings since tools read either,
// and services point at loopback port 9, the discard port.
std::map<std::string, std::optional<std::string>> base_test_env() {
    return {
        {"CLICOLOR_FORCE", std::nullopt},
        {"NO_COLOR", std::nullopt},
        {"CLICOLOR", std::nullopt},
        {"http_proxy", std::nullopt},
        {"https_proxy", std::nullopt},
        {"all_proxy", std::nullopt},
        {"HTTP_PROXY", std::nullopt},
        {"HTTPS_PROXY", std::nullopt},
        {"ALL_PROXY", std::nullopt},
        {"NO_PROXY", "127.0.0.1,localhost"},
        {"no_proxy", "127.0.0.1,localhost"},
        {"CORVALITE_API_BASE_URL", "http://127.0.0.1:9/api"},
        {"CORVALITE_BACKUP_API_BASE_URL", "http://127.0.0.1:9/api"},
        {"CORVALITE_MODEL_HUB_URL", "http://127.0.0.1:9"},
    };
}

ProcessSpec corvalite_spec(const std::vector<std::string>& args,
                           std::map<std::string, std::optional<std::string>> env) {
    ProcessSpec spec;
    spec.argv.push_back(corvalite_bin());
    spec.argv.insert(spec.argv.end(), args.begin(), args.end());
    spec.env = base_test_env();
    // Caller entries override base ones key by key: a caller nullopt still removes a variable, and
    // a caller value can restore one the base removed.
    for (auto& [k, v] : env) spec.env[k] = std::move(v);
    return spec;
}

ProcessResult run_corvalite(const std::vector<std::string>& args, std::map<std::string, std::optional<std::string>> env,
                            std::string stdin_text, std::string cwd, std::function<void(pid_t)> while_running) {
    ProcessSpec spec = corvalite_spec(args, std::move(env));
    spec.stdin_text = std::move(stdin_text);
    spec.cwd = std::move(cwd);
    spec.while_running = std::move(while_running);
    return run_process(spec);
}

}  // namespace corvalite::testing
