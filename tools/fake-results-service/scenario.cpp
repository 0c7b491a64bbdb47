/*
 * Turns a scenario's JSON text into a map from "METHOD /path" keys to lists of answers, checking
 * every key and value and refusing the whole document, with a reason, at the first fault.
 * parse_scenario checks the top level and the route keys, read_answer checks each answer's fields,
 * and whole_number does every numeric range check. ScriptedRoutes::next then plays each route's
 * list in order, using a per-route counter kept under a mutex, and repeats the last answer once
 * the list runs out.
 */
#include "scenario.hpp"

#include <optional>
#include <set>

#include <nlohmann/json.hpp>

namespace fake_service {
namespace {

using nlohmann::json;

// Upper bound for delay_ms and chunk_pause_ms: 600000 ms is ten minutes.
constexpr long long kMaxWaitMs = 600'000;

/// A whole number within [min, max], or nullopt.
std::optional<long long> whole_number(const json& v, long long min, long long max) {
    // Only JSON integers pass, so 5.0 or "5" is refused rather than converted.
    if (!v.is_number_integer()) return std::nullopt;
    const long long n = v.get<long long>();
    if (n < min || n > max) return std::nullopt;
    return n;
}

/// "GET /api/health": an upper-case method, one blank, a path that starts with "/".
bool is_route_key(const std::string& key) {
    // For "GET /api/health" the blank is at 3, "GET" is all A to Z and "/api/health" passes; " /x"
    // fails because the blank is at 0, and "get /x" fails on the lower case. A query or fragment
    // is refused because requests are looked up by their path alone.
    const auto blank = key.find(' ');
    if (blank == 0 || blank == std::string::npos) return false;
    for (std::size_t i = 0; i < blank; ++i) {
        if (key[i] < 'A' || key[i] > 'Z') return false;
    }
    const std::string path = key.substr(blank + 1);
    return !path.empty() && path[0] == '/' && path.find_first_of(" ?#") == std::string::npos;
}

// Unknown keys are refused before any value is read, so a misspelt field such as "stauts" fails
// instead of being silently ignored.
std::variant<Answer, std::string> read_answer(const json& v) {
    if (!v.is_object()) return std::string("an answer must be an object");
    static const std::set<std::string> known = {"status",    "body",        "headers",        "delay_ms",
                                                "close",     "chunk_bytes", "chunk_pause_ms", "cut_after_bytes",
                                                "pad_bytes", "repeat",      "chunked"};
    for (const auto& [key, _] : v.items()) {
        if (!known.contains(key)) return "unknown answer key \"" + key + "\"";
    }
    Answer a;
    if (v.contains("status")) {
        const auto n = whole_number(v["status"], 100, 599);
        if (!n) return std::string("status must be a whole number from 100 to 599");
        a.status = static_cast<int>(*n);
    }
    if (v.contains("body")) {
        // A text goes out as it is; any other value as compact JSON, so a test
        // can write a document without escaping it.
        const json& body = v["body"];
        a.body = body.is_string() ? body.get<std::string>() : body.dump();
    }
    if (v.contains("headers")) {
        if (!v["headers"].is_object()) return std::string("headers must be an object of texts");
        for (const auto& [name, value] : v["headers"].items()) {
            if (!value.is_string()) return std::string("headers must be an object of texts");
            a.headers.emplace_back(name, value.get<std::string>());
        }
    }
    if (v.contains("delay_ms")) {
        const auto n = whole_number(v["delay_ms"], 0, kMaxWaitMs);
        if (!n) return std::string("delay_ms must be a whole number from 0 to 600000");
        a.delay_ms = static_cast<int>(*n);
    }
    if (v.contains("chunk_bytes")) {
        // 1 << 24 is 16777216, as the message says. The minimum is 1 because 0 means "send whole",
        // which is kept by leaving the key out.
        const auto n = whole_number(v["chunk_bytes"], 1, 1 << 24);
        if (!n) return std::string("chunk_bytes must be a whole number from 1 to 16777216");
        a.chunk_bytes = static_cast<std::size_t>(*n);
    }
    if (v.contains("chunk_pause_ms")) {
        const auto n = whole_number(v["chunk_pause_ms"], 0, kMaxWaitMs);
        if (!n) return std::string("chunk_pause_ms must be a whole number from 0 to 600000");
        a.chunk_pause_ms = static_cast<int>(*n);
    }
    if (v.contains("cut_after_bytes")) {
        // 0 is allowed: the full length is announced, no body bytes are sent, and then the
        // connection drops.
        const auto n = whole_number(v["cut_after_bytes"], 0, 1 << 24);
        if (!n) return std::string("cut_after_bytes must be a whole number from 0 to 16777216");
        a.cut_after_bytes = static_cast<std::size_t>(*n);
    }
    if (v.contains("pad_bytes")) {
        // 1LL << 40 is 1099511627776; the long long shift keeps it from overflowing an int.
        const auto n = whole_number(v["pad_bytes"], 0, 1LL << 40);
        if (!n) return std::string("pad_bytes must be a whole number from 0 to 2^40");
        a.pad_bytes = static_cast<std::uint64_t>(*n);
    }
    if (v.contains("repeat")) {
        // At least 1, so the body always goes out at least once.
        const auto n = whole_number(v["repeat"], 1, 1LL << 40);
        if (!n) return std::string("repeat must be a whole number from 1 to 2^40");
        a.repeat = static_cast<std::uint64_t>(*n);
    }
    if (v.contains("chunked")) {
        if (!v["chunked"].is_boolean()) return std::string("chunked must be true or false");
        a.chunked = v["chunked"].get<bool>();
    }
    if (v.contains("close")) {
        if (!v["close"].is_boolean()) return std::string("close must be true or false");
        a.close = v["close"].get<bool>();
    }
    return a;
}

}  // namespace

std::string route_key(const std::string& method, const std::string& path) { return method + " " + path; }

// Only "routes" may appear at the top level. A document without it, such as {}, gives an empty
// map.
std::variant<RouteAnswers, std::string> parse_scenario(const std::string& text) {
    json doc;
    try {
        doc = json::parse(text);
    } catch (const json::parse_error& e) {
        return std::string("not JSON: ") + e.what();
    }
    if (!doc.is_object()) return std::string("the scenario must be a JSON object");
    for (const auto& [key, _] : doc.items()) {
        if (key != "routes") return "unknown scenario key \"" + key + "\"";
    }
    RouteAnswers routes;
    if (!doc.contains("routes")) return routes;
    if (!doc["routes"].is_object()) return std::string("routes must be an object");
    for (const auto& [key, value] : doc["routes"].items()) {
        if (!is_route_key(key)) return "route \"" + key + "\" must read \"METHOD /path\"";
        // A single answer object is wrapped in a one-item list, so "GET /x": {...} and "GET /x":
        // [{...}] mean the same. An empty array is refused because next() needs at least one
        // answer per route.
        const json list = value.is_array() ? value : json::array({value});
        if (list.empty()) return "route \"" + key + "\" has no answer";
        std::vector<Answer> answers;
        for (const auto& item : list) {
            auto answer = read_answer(item);
            // The first bad answer stops parsing, with the route named, e.g. route "GET /x":
            // status must be a whole number from 100 to 599.
            if (auto* why = std::get_if<std::string>(&answer)) return "route \"" + key + "\": " + *why;
            answers.push_back(std::get<Answer>(std::move(answer)));
        }
        routes[key] = std::move(answers);
    }
    return routes;
}

// routes_ never changes after construction, so the lookup runs outside the lock and the returned
// pointer stays valid. Only the shared counters need the mutex. With answers [A, B], successive
// calls return A (served 0), B (1), B (min(2, 1) = 1), and so on.
const Answer* ScriptedRoutes::next(const std::string& method, const std::string& path) {
    const auto key = route_key(method, path);
    const auto it = routes_.find(key);
    if (it == routes_.end()) return nullptr;
    std::lock_guard lock(mutex_);
    std::size_t& served = served_[key];
    // size() - 1 relies on every list being non-empty, which parse_scenario ensures.
    const std::size_t index = std::min(served, it->second.size() - 1);
    ++served;
    return &it->second[index];
}

}  // namespace fake_service
