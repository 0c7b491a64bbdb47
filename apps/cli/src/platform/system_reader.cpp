/*
 * Gathers host identity from files below the root and falls back to system calls only when the
 * root is live, so a non-live root never reports the machine running the code. os-release text is
 * split into unquoted KEY=value pairs, and uptime takes the whole seconds of proc/uptime. The user
 * name and local time always come from the running process, whatever the root.
 */
#include "platform/system_reader.hpp"

#include <pwd.h>
#include <sys/utsname.h>
#include <unistd.h>
#include <cerrno>
#include <ctime>
#include <vector>

#include "common/ascii.hpp"

namespace corvalite::platform {
namespace {

// A value of os-release: shell-like, either bare or in single or double quotes.
std::string unquote(std::string_view v) {
    // Single quotes are taken literally. Inside double quotes, a backslash before ", \, $ or ` is
    // dropped, so "A\"B" gives A"B.
    if (v.size() >= 2 && v.front() == '\'' && v.back() == '\'') return std::string(v.substr(1, v.size() - 2));
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"') {
        v = v.substr(1, v.size() - 2);
        std::string out;
        for (std::size_t i = 0; i < v.size(); ++i) {
            if (v[i] == '\\' && i + 1 < v.size() &&
                (v[i + 1] == '"' || v[i + 1] == '\\' || v[i + 1] == '$' || v[i + 1] == '`'))
                ++i;
            out += v[i];
        }
        return out;
    }
    return std::string(v);
}

std::optional<std::uint64_t> parse_uptime(std::string_view text) {
    std::uint64_t seconds = 0;
    std::size_t i = 0;
    // Reads only the whole seconds: "12345.67 54321.00" gives 12345. The guard keeps seconds*10+9
    // from wrapping.
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        if (seconds > (UINT64_MAX - 9) / 10) return std::nullopt;
        seconds = seconds * 10 + static_cast<unsigned>(text[i] - '0');
    }
    if (i == 0) return std::nullopt;
    return seconds;
}

std::optional<std::string> hostname_from_call() {
    char buf[256] = {};
    // Passing one byte less than the zeroed buffer leaves a final NUL even if the name is
    // truncated.
    if (::gethostname(buf, sizeof buf - 1) != 0) return std::nullopt;
    return std::string(buf);
}

std::optional<std::string> kernel_release_from_call() {
    utsname u{};
    if (::uname(&u) != 0) return std::nullopt;
    return std::string(u.release);
}

std::optional<std::uint64_t> uptime_from_clock() {
    timespec ts{};
    // CLOCK_BOOTTIME includes time spent suspended, as proc/uptime does.
    if (::clock_gettime(CLOCK_BOOTTIME, &ts) != 0 || ts.tv_sec < 0) return std::nullopt;
    return static_cast<std::uint64_t>(ts.tv_sec);
}

std::optional<std::string> current_user() {
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf can report no limit (-1), so 1024 bytes is the first try.
    std::vector<char> buf(size > 0 ? static_cast<std::size_t>(size) : 1024);
    for (;;) {
        passwd pw{};
        passwd* found = nullptr;
        const int rc = ::getpwuid_r(::geteuid(), &pw, buf.data(), buf.size(), &found);
        // On ERANGE the buffer doubles until it reaches 1 MiB; after that the error returns
        // nullopt.
        if (rc == ERANGE && buf.size() < (1u << 20)) {
            buf.resize(buf.size() * 2);
            continue;
        }
        // found stays null when no entry exists for the user id.
        if (rc != 0 || found == nullptr || pw.pw_name == nullptr) return std::nullopt;
        return std::string(pw.pw_name);
    }
}

}  // namespace

std::map<std::string, std::string> parse_os_release(std::string_view text) {
    std::map<std::string, std::string> values;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = trim_field(text.substr(pos, end - pos));
        pos = end + 1;
        if (line.empty() || line.front() == '#') continue;
        const std::size_t eq = line.find('=');
        if (eq == std::string_view::npos || eq == 0) continue;
        // A repeated key keeps its last value.
        values[std::string(line.substr(0, eq))] = unquote(trim_field(line.substr(eq + 1)));
    }
    return values;
}

LocalTime local_time_now() {
    timespec ts{};
    ::clock_gettime(CLOCK_REALTIME, &ts);
    tm local{};
    const time_t secs = ts.tv_sec;
    ::localtime_r(&secs, &local);
    return calendar_time_of(local, static_cast<std::uint32_t>(ts.tv_nsec));
}

SystemFacts read_system_facts(const HostRoot& root, std::optional<std::string> lang) {
    SystemFacts f;
    f.hostname = read_host_value(root, "proc/sys/kernel/hostname");
    // On a root that is not live, a missing file leaves the name absent instead of taking this
    // machine's name.
    if (!f.hostname && root.live) f.hostname = hostname_from_call();
    f.kernel_release = read_host_value(root, "proc/sys/kernel/osrelease");
    if (!f.kernel_release && root.live) f.kernel_release = kernel_release_from_call();

    auto os_release = read_host_file(root, "etc/os-release");
    // usr/lib/os-release is read only when etc/os-release cannot be.
    if (!os_release) os_release = read_host_file(root, "usr/lib/os-release");
    if (os_release) f.os_release = parse_os_release(*os_release);

    if (const auto uptime = read_host_file(root, "proc/uptime")) f.uptime_seconds = parse_uptime(*uptime);
    if (!f.uptime_seconds && root.live) f.uptime_seconds = uptime_from_clock();

    f.user = current_user();
    f.lang = std::move(lang);
    f.now = local_time_now();
    return f;
}

}  // namespace corvalite::platform
