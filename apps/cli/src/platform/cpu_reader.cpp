/*
 * Parses the processor list of a cpuinfo text and counts physical cores from the sysfs topology,
 * reading both below a host root. parse_cpuinfo walks the key/value fields in order. Each
 * "processor" key opens a new entry, and the keys that follow fill the latest one.
 * count_physical_cores reads the package and core ids of each CPU directory into a set and returns
 * the set's size.
 */
#include "platform/cpu_reader.hpp"

#include <set>
#include <utility>

#include "common/ascii.hpp"
#include "platform/proc_fields.hpp"

namespace corvalite::platform {
namespace {

// Runs of spaces and tabs separate words and never yield an empty one: " fpu  vme " gives "fpu"
// and "vme".
std::vector<std::string> split_words(std::string_view s) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
        const std::size_t start = i;
        while (i < s.size() && s[i] != ' ' && s[i] != '\t') ++i;
        if (i > start) words.emplace_back(s.substr(start, i - start));
    }
    return words;
}

// Accepts only decimal digits after trimming, so "0x1f" or "-1" give nothing.
std::optional<unsigned long long> parse_unsigned(std::string_view s) {
    s = trim_field(s);
    if (s.empty()) return std::nullopt;
    unsigned long long v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + static_cast<unsigned>(c - '0');
    }
    return v;
}

}  // namespace

std::vector<CpuEntry> parse_cpuinfo(std::string_view text) {
    std::vector<CpuEntry> entries;
    for (const ProcField& field : proc_fields(text)) {
        const std::string_view key = trim_field(field.key);
        const std::string_view value = trim_field(field.value);
        // Every logical processor opens with its "processor" line; keys before the
        // first one (none on x86) belong to no processor.
        if (key == "processor") {
            // Fields of the new entry stay empty until their keys appear.
            entries.emplace_back();
            continue;
        }
        if (entries.empty()) continue;
        CpuEntry& e = entries.back();
        // Keys not listed here are ignored, and a repeated key keeps its last value.
        if (key == "model name")
            e.model_name = std::string(value);
        else if (key == "vendor_id")
            e.vendor_id = std::string(value);
        else if (key == "cpu MHz")
            e.mhz = std::string(value);
        else if (key == "flags")
            e.flags = split_words(value);
    }
    return entries;
}

std::vector<CpuEntry> read_cpuinfo(const HostRoot& root) {
    const auto text = read_host_file(root, "proc/cpuinfo");
    return text ? parse_cpuinfo(*text) : std::vector<CpuEntry>{};
}

std::size_t count_physical_cores(const HostRoot& root) {
    std::error_code ec;
    std::filesystem::directory_iterator it(host_path(root, "sys/devices/system/cpu"), ec), end;
    if (ec) return 0;
    // The set merges the hardware threads of one core: cpu0 and cpu4 both reporting package 0 and
    // core 0 count once.
    std::set<std::pair<unsigned long long, unsigned long long>> cores;
    for (; it != end; it.increment(ec)) {
        if (ec) break;
        const std::string name = it->path().filename().string();
        // Only names made of "cpu" followed by digits pass, so "cpufreq" and "cpuidle" are
        // skipped.
        if (name.size() < 4 || name.compare(0, 3, "cpu") != 0 || !parse_unsigned(std::string_view(name).substr(3)))
            continue;
        const std::string base = "sys/devices/system/cpu/" + name + "/topology/";
        const auto package = read_host_value(root, base + "physical_package_id");
        const auto core = read_host_value(root, base + "core_id");
        // A CPU missing either topology file adds nothing to the count.
        if (!package || !core) continue;
        const auto p = parse_unsigned(*package);
        const auto c = parse_unsigned(*core);
        if (p && c) cores.emplace(*p, *c);
    }
    return cores.size();
}

}  // namespace corvalite::platform
