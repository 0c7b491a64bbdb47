/*
 * Builds the answers the results service gives by default: an HTML page for GET or HEAD under
 * /results/, and JSON answers for a fixed set of routes under the API prefix. Routes match on the
 * exact method and on the path left after the prefix is cut off. Anything else yields nullopt.
 */
#include "service_defaults.hpp"

#include <nlohmann/json.hpp>

namespace fake_service {
namespace {

Answer json_answer(int status, const nlohmann::json& body) {
    Answer a;
    a.status = status;
    a.body = body.dump();
    return a;
}

}  // namespace

std::optional<Answer> default_service_answer(const std::string& method, const std::string& path,
                                             const std::string& prefix) {
    // /results/ is checked before the prefix, so it applies whatever prefix is set.
    if ((method == "GET" || method == "HEAD") && path.starts_with("/results/")) {
        Answer a;
        a.body = "<!doctype html><title>Result</title><p>Benchmark result</p>\n";
        a.headers.emplace_back("Content-Type", "text/html; charset=utf-8");
        return a;
    }
    // With prefix "/api", "/api/health" leaves route "/health"; "/apiary" also passes this test
    // but leaves "ary", which matches nothing below.
    if (!path.starts_with(prefix)) return std::nullopt;
    const std::string route = path.substr(prefix.size());
    if (method == "GET" && route == "/health") return json_answer(200, {{"status", "ok"}});
    // The root lists the two endpoint addresses built from the prefix, e.g.
    // "/api/benchmark-sessions/start".
    if (method == "GET" && (route.empty() || route == "/")) {
        return json_answer(200, {{"endpoints",
                                  {{"startSession", prefix + "/benchmark-sessions/start"},
                                   {"submitVerified", prefix + "/benchmarks/submit-verified"}}}});
    }
    if (method == "POST" && route == "/benchmark-sessions/start") {
        return json_answer(404, {{"success", false}, {"error", "no session scripted"}});
    }
    if (method == "POST" && (route == "/benchmarks/submit-verified" || route == "/benchmarks/submit")) {
        return json_answer(200, {{"success", true}, {"submission_id", "fake-submission"}});
    }
    if (method == "POST" && route == "/events") {
        // 204 with no body.
        Answer a;
        a.status = 204;
        return a;
    }
    if (method == "GET" && route == "/capabilities/catalog") {
        return json_answer(404, {{"error", "no catalogue scripted"}});
    }
    return std::nullopt;
}

}  // namespace fake_service
