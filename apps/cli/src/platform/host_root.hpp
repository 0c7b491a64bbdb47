#pragma once
// The root folder every host file is read from: "/" for this machine, or a folder laid
// out like one (tests, or a host inspected from a container).

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace corvalite::platform {

/// Where host files are read from.
struct HostRoot {
    std::filesystem::path dir = "/";
    /// True when the root is this machine's own "/", so system calls describe the
    /// same host as the files.
    bool live = true;
    friend bool operator==(const HostRoot&, const HostRoot&) = default;
};

/// A root for the given folder; live when it is "/" itself.
HostRoot host_root_at(const std::filesystem::path& dir);

/// A path below the root; `relative` carries no leading slash ("proc/cpuinfo").
std::filesystem::path host_path(const HostRoot& root, std::string_view relative);

/// The whole content of a file below the root; nullopt when it cannot be read (see
/// read_whole_file).
std::optional<std::string> read_host_file(const HostRoot& root, std::string_view relative);

/// The content of a file with trailing white space (the kernel's line feed) removed.
std::optional<std::string> read_host_value(const HostRoot& root, std::string_view relative);

/// The largest host file read. No real /proc or /sys file, nor os-release or pci.ids, comes
/// near it; a larger one (a runaway or planted file) counts as unreadable.
inline constexpr std::size_t kMaxHostFileBytes = std::size_t{16} << 20;

/// The whole content of a file at an absolute path; nullopt when it cannot be read or is
/// larger than kMaxHostFileBytes.
std::optional<std::string> read_whole_file(const std::filesystem::path& path);

}  // namespace corvalite::platform
