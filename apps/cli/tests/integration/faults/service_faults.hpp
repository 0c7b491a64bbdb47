#pragma once
// The ways a results service misbehaves on one request, as scripted answers of the fake
// service, and the client texts each one comes to. Every fault table crosses the
// requests of one command with these faults.

#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace corvalite::testing {

/// One misbehaviour of the service.
enum class ServiceFault {
    cut_mid_answer,  ///< the status and the head of the body, then the connection closes
    slow,            ///< a late status line and a trickled body, well inside the time-out
    redirect,        ///< 302 to another path (never followed)
    not_found,       ///< 404 with a text body
    server_error,    ///< 500 with a text body
    not_json,        ///< 200 with an HTML body
};

inline const std::vector<ServiceFault> kServiceFaults = {
    ServiceFault::cut_mid_answer, ServiceFault::slow,         ServiceFault::redirect,
    ServiceFault::not_found,      ServiceFault::server_error, ServiceFault::not_json,
};

inline const char* fault_name(ServiceFault f) {
    switch (f) {
        case ServiceFault::cut_mid_answer: return "cut_mid_answer";
        case ServiceFault::slow: return "slow";
        case ServiceFault::redirect: return "redirect";
        case ServiceFault::not_found: return "not_found";
        case ServiceFault::server_error: return "server_error";
        case ServiceFault::not_json: return "not_json";
    }
    return "?";
}

/// How many bytes of the body a cut answer sends.
inline constexpr int kCutAfterBytes = 3;

/// The scripted answer: `body` (the service's good answer) played with the fault.
inline nlohmann::json faulty_answer(ServiceFault f, const nlohmann::json& body) {
    using nlohmann::json;
    switch (f) {
        case ServiceFault::cut_mid_answer: return {{"body", body}, {"cut_after_bytes", kCutAfterBytes}};
        case ServiceFault::slow:
            return {{"body", body}, {"delay_ms", 1200}, {"chunk_bytes", 16}, {"chunk_pause_ms", 50}};
        case ServiceFault::redirect:
            return {{"status", 302}, {"body", "moved"}, {"headers", {{"Location", "/elsewhere"}}}};
        case ServiceFault::not_found: return {{"status", 404}, {"body", "not here"}};
        case ServiceFault::server_error: return {{"status", 500}, {"body", "broken"}};
        case ServiceFault::not_json:
            return {{"body", "<html>hello</html>"}, {"headers", {{"Content-Type", "text/html"}}}};
    }
    return {};
}

/// The compact text the fake service sends for `body`.
inline std::string body_text(const nlohmann::json& body) { return body.is_string() ? body.get<std::string>() : body.dump(); }

/// What the client says when an answer's body stops short (after the cut of `body`).
inline std::string cut_text(const nlohmann::json& body) {
    return "error decoding response body: transfer closed with " +
           std::to_string(body_text(body).size() - kCutAfterBytes) + " bytes remaining to read";
}

/// What the client says about the HTML body of not_json.
inline const std::string kHtmlNotJsonText =
    "error decoding response body: parse error at line 1, column 1: syntax error while parsing value - invalid "
    "literal; last read: '<'";

/// The status texts of the three refusing statuses, as messages show them.
inline std::string status_text(ServiceFault f) {
    switch (f) {
        case ServiceFault::redirect: return "302 Found";
        case ServiceFault::not_found: return "404 Not Found";
        case ServiceFault::server_error: return "500 Internal Server Error";
        default: return "";
    }
}

/// The body of a refusing status.
inline std::string refusal_body(ServiceFault f) {
    return f == ServiceFault::redirect ? "moved" : f == ServiceFault::not_found ? "not here" : "broken";
}

/// True for the faults that answer with a status outside 200 to 299.
inline bool refuses(ServiceFault f) {
    return f == ServiceFault::redirect || f == ServiceFault::not_found || f == ServiceFault::server_error;
}

/// One cell of a fault table: which request misbehaves, and how.
struct FaultCell {
    std::string request;
    ServiceFault fault;
    friend void PrintTo(const FaultCell& c, std::ostream* os) { *os << c.request << "/" << fault_name(c.fault); }
};

/// Every request crossed with every fault.
inline std::vector<FaultCell> fault_cells(const std::vector<std::string>& requests) {
    std::vector<FaultCell> cells;
    for (const auto& r : requests)
        for (const auto f : kServiceFaults) cells.push_back({r, f});
    return cells;
}

/// A test name for a cell: "health_cut_mid_answer".
inline std::string cell_name(const FaultCell& c) { return c.request + "_" + fault_name(c.fault); }

}  // namespace corvalite::testing
