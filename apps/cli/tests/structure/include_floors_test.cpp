// The floors of the source tree. Every folder of apps/cli/src is a room (a subfolder listed
// below is a room of its own); each room has a floor and lists the rooms it includes, which
// is exactly what its files include today. A room includes only rooms on lower floors, or a
// room on its own floor when the pair is named as sideways. A new include of an unlisted
// room, a room above or a room beside fails here with its file and line; a listed include
// that no file uses any more fails too, so the table stays the tree's real graph.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace corvalite::testing {
namespace {

struct Room {
    int floor = 0;
    std::set<std::string> includes;  ///< the other rooms its files include
};

/// main 6 > workflow 5 > results_service 4 > compat, benchmark/inference 3 > benchmark, detect,
/// cli, net 2 > console, platform, release_verify, net/url 1 > common 0.
const std::map<std::string, Room> kRooms = {
    {"main",
     {6,
      {"cli", "workflow", "results_service", "compat", "detect", "release_verify", "net", "net/url", "platform",
       "console", "common"}}},
    // The one step that uses both the inference engine and the results-service library.
    {"workflow",
     {5, {"results_service", "benchmark/inference", "benchmark", "detect", "net", "platform", "console", "common"}}},
    // Sends the hardware record, the plain run records and the fit records; never the engine.
    {"results_service", {4, {"benchmark", "compat", "detect", "net", "platform", "console", "common"}}},
    // The estimates judge the hardware record.
    {"compat", {3, {"detect", "net", "console", "common"}}},
    // The engine: timed generation, prompts, the model cache and its download.
    {"benchmark/inference", {3, {"benchmark", "net", "console", "common"}}},
    // The plain run records and the pass loop, which the results-service library reads.
    {"benchmark", {2, {"console", "common"}}},
    {"detect", {2, {"platform", "console", "common"}}},
    {"cli", {2, {"console", "common"}}},
    {"net", {2, {"net/url", "common"}}},
    {"net/url", {1, {"common"}}},
    {"platform", {1, {"common"}}},
    {"console", {1, {"common"}}},
    {"release_verify", {1, {"common"}}},
    {"common", {0, {}}},
};

/// Rooms on one floor where the first may include the second (never both ways): none.
const std::set<std::pair<std::string, std::string>> kSidewaysPairs = {};

/// The room a path below the source folder lies in: its longest listed prefix.
std::optional<std::string> room_of(const std::string& path) {
    std::optional<std::string> room;
    for (const auto& [name, unused] : kRooms) {
        if (path.starts_with(name + "/") && (!room || name.size() > room->size())) room = name;
    }
    return room;
}

struct SourceFile {
    std::string path;                 ///< relative to the source folder
    std::optional<std::string> room;  ///< nullopt: a folder the table does not know
};

struct Include {
    std::string file;  ///< relative to the source folder
    int line = 0;
    std::string from;               ///< the room of the file
    std::string path;               ///< as written between the quotes
    std::optional<std::string> to;  ///< the room of the included file
};

/// The program's source files in path order, each with its room.
std::vector<SourceFile> source_files(const std::filesystem::path& src) {
    std::vector<SourceFile> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(src)) {
        if (!entry.is_regular_file()) continue;
        const std::string path = entry.path().lexically_relative(src).generic_string();
        files.push_back({path, room_of(path)});
    }
    std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) { return a.path < b.path; });
    return files;
}

/// Every #include "<folder>/..." of a file that leaves the file's room.
std::vector<Include> cross_room_includes(const std::filesystem::path& src, const SourceFile& file) {
    static const std::regex include(R"re(^\s*#\s*include\s*"([A-Za-z0-9_]+/[^"]*)")re");
    std::vector<Include> found;
    std::ifstream in(src / file.path);
    std::string text;
    for (int line = 1; std::getline(in, text); ++line) {
        std::smatch m;
        if (!std::regex_search(text, m, include)) continue;
        const std::string path = m[1];
        const std::optional<std::string> to = room_of(path);
        if (to != file.room) found.push_back({file.path, line, *file.room, path, to});
    }
    return found;
}

std::string on_floor(const std::string& room) {
    return room + " (floor " + std::to_string(kRooms.at(room).floor) + ")";
}

/// The rule an include breaks, or nothing when the table allows it.
std::optional<std::string> broken_rule(const Include& i) {
    if (!i.to) return "it lies in no room; add its folder to the table";
    const Room& from = kRooms.at(i.from);
    const int to_floor = kRooms.at(*i.to).floor;
    if (to_floor > from.floor) {
        return i.from + " is on floor " + std::to_string(from.floor) + ": a room includes only rooms on lower floors";
    }
    if (to_floor == from.floor && !kSidewaysPairs.contains({i.from, *i.to})) {
        return i.from + " is on floor " + std::to_string(from.floor) +
               " too: a room on its own floor is included only as a sideways pair named in the table";
    }
    if (!from.includes.contains(*i.to)) {
        return "the table does not list " + *i.to + " for " + i.from + "; a new include is named there first";
    }
    return std::nullopt;
}

TEST(IncludeFloors, EveryIncludeGoesToARoomItsRoomLists) {
    const auto files = source_files(CORVALITE_SOURCE_DIR);
    ASSERT_FALSE(files.empty());
    std::size_t checked = 0;
    for (const SourceFile& file : files) {
        if (!file.room) {
            ADD_FAILURE() << file.path << ": lies in no room; add its folder to the table";
            continue;
        }
        for (const Include& i : cross_room_includes(CORVALITE_SOURCE_DIR, file)) {
            ++checked;
            const std::optional<std::string> rule = broken_rule(i);
            if (!rule) continue;
            ADD_FAILURE() << i.file << ":" << i.line << ": " << i.from << " includes \"" << i.path << "\""
                          << (i.to ? " of " + on_floor(*i.to) : "") << ": " << *rule;
        }
    }
    EXPECT_GT(checked, 0u);
}

TEST(IncludeFloors, EveryListedIncludeIsUsed) {
    std::set<std::pair<std::string, std::string>> used;
    for (const SourceFile& file : source_files(CORVALITE_SOURCE_DIR)) {
        if (!file.room) continue;
        for (const Include& i : cross_room_includes(CORVALITE_SOURCE_DIR, file)) {
            if (i.to) used.insert({i.from, *i.to});
        }
    }
    for (const auto& [from, room] : kRooms) {
        if (!std::filesystem::is_directory(std::filesystem::path(CORVALITE_SOURCE_DIR) / from)) {
            ADD_FAILURE() << "room " << from << " is no folder of the sources; drop it from the table";
        }
        for (const std::string& to : room.includes) {
            if (used.contains({from, to})) continue;
            ADD_FAILURE() << "the table lets " << from << " include " << to << ", which no file of " << from
                          << " does; drop it from the table";
        }
    }
}

TEST(IncludeFloors, TheTableRunsDownhill) {
    for (const auto& [from, room] : kRooms) {
        for (const std::string& to : room.includes) {
            const auto below = kRooms.find(to);
            ASSERT_NE(below, kRooms.end()) << from << " lists " << to << ", which is no room";
            const bool lower = below->second.floor < room.floor;
            const bool sideways = below->second.floor == room.floor && kSidewaysPairs.contains({from, to});
            if (lower || sideways) continue;
            ADD_FAILURE() << on_floor(from) << " lists " << on_floor(to)
                          << ": a room lists only rooms on lower floors, or a sideways pair the table names";
        }
    }
    for (const auto& [from, to] : kSidewaysPairs) {
        const std::string pair = "sideways pair " + from + " -> " + to;
        ASSERT_TRUE(kRooms.contains(from) && kRooms.contains(to)) << pair << ": both must be rooms";
        if (kRooms.at(from).floor != kRooms.at(to).floor) ADD_FAILURE() << pair << ": the rooms share no floor";
        if (!kRooms.at(from).includes.contains(to)) ADD_FAILURE() << pair << ": " << from << " does not list " << to;
        if (kSidewaysPairs.contains({to, from})) ADD_FAILURE() << pair << ": the rooms would include each other";
    }
}

}  // namespace
}  // namespace corvalite::testing
