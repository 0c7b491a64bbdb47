#pragma once
// Identity of the host and of the running user: host name, kernel release, os-release,
// uptime, user name, LANG and the local time.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "common/rfc3339.hpp"
#include "platform/host_root.hpp"

namespace corvalite::platform {

/// The local wall-clock time with its offset from UTC.
using LocalTime = CalendarTime;

/// What the host tells about itself; absent where the source could not be read.
struct SystemFacts {
    std::optional<std::string> hostname;            ///< proc/sys/kernel/hostname, else gethostname
    std::optional<std::string> kernel_release;      ///< proc/sys/kernel/osrelease, else uname
    std::map<std::string, std::string> os_release;  ///< etc/os-release (or usr/lib/os-release)
    std::optional<std::uint64_t> uptime_seconds;    ///< proc/uptime, else CLOCK_BOOTTIME
    std::optional<std::string> user;                ///< getpwuid_r(geteuid())
    std::optional<std::string> lang;                ///< the LANG value the caller read, as bytes
    LocalTime now;
};

/// The KEY=value pairs of an os-release text, quotes and shell escapes removed.
std::map<std::string, std::string> parse_os_release(std::string_view text);

/// Reads every system fact; the system calls stand in for missing files only on the live
/// root. `lang` is the process's LANG value (the caller reads the environment).
SystemFacts read_system_facts(const HostRoot& root, std::optional<std::string> lang);

/// This moment in local time.
LocalTime local_time_now();

}  // namespace corvalite::platform
