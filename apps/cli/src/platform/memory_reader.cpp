/*
 * Reads proc/meminfo below the root and turns its MemTotal and MemAvailable lines, as split by
 * proc_fields, into byte counts.
 */
#include "platform/memory_reader.hpp"

#include "platform/proc_fields.hpp"

namespace corvalite::platform {
namespace {

// "   16318404 kB" -> bytes; nullopt for anything else.
std::optional<std::uint64_t> parse_kib(std::string_view value) {
    std::size_t i = 0;
    while (i < value.size() && (value[i] == ' ' || value[i] == '\t')) ++i;
    std::uint64_t kib = 0;
    const std::size_t digits_from = i;
    for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i) {
        // Keeps kib*10+9 at most UINT64_MAX/1024, so neither the next digit nor the final *1024
        // can wrap; a longer figure yields nullopt.
        if (kib > (UINT64_MAX / 1024 - 9) / 10) return std::nullopt;
        kib = kib * 10 + static_cast<unsigned>(value[i] - '0');
    }
    if (i == digits_from) return std::nullopt;
    // Only the leading digits count and the unit is not checked: "   16318404 kB" gives 16318404 *
    // 1024 = 16710045696.
    return kib * 1024;
}

}  // namespace

MemoryFacts parse_meminfo(std::string_view text) {
    MemoryFacts facts;
    for (const ProcField& field : proc_fields(text)) {
        // Keys are compared untrimmed, and a repeated key overwrites the earlier figure.
        if (field.key == "MemTotal")
            facts.total_bytes = parse_kib(field.value);
        else if (field.key == "MemAvailable")
            facts.available_bytes = parse_kib(field.value);
    }
    return facts;
}

MemoryFacts read_meminfo(const HostRoot& root) {
    const auto text = read_host_file(root, "proc/meminfo");
    return text ? parse_meminfo(*text) : MemoryFacts{};
}

}  // namespace corvalite::platform
