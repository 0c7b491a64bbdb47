#pragma once
// The ways a results service misbehaves on one request, as scripted answers of the fake
// service, and the client texts each one comes to. Every fault table crosses the
// requests of one command with these faults.

#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/sanitizer.hpp"

namespace corvalite::testing {

/// One misbehaviour of the service.
enum class ServiceFault {
    cut_mid_answer,  ///< the status and the head of the body, then the connection closes
    slow,            ///< a late status line and a trickled body, well inside the time-out
    redirect,        ///< 302 to another path (never followed)
    not_found,       ///< 404 with a text body
    server_error,    ///< 500 with a text body
    not_json,        ///< 200 with an HTML body
    huge,            ///< 200 with the good body after 1 GiB of blanks, its length announced
    huge_chunked,    ///< the same after 3 GiB of blanks, sent chunked without a length
    huge_error,      ///< 500 with a chunked 1 GiB text body
};

inline const std::vector<ServiceFault> kServiceFaults = {
    ServiceFault::cut_mid_answer, ServiceFault::slow,         ServiceFault::redirect,
    ServiceFault::not_found,      ServiceFault::server_error, ServiceFault::not_json,
    ServiceFault::huge,           ServiceFault::huge_chunked, ServiceFault::huge_error,
};

inline const char* fault_name(ServiceFault f) {
    switch (f) {
        case ServiceFault::cut_mid_answer: return "cut_mid_answer";
        case ServiceFault::slow: return "slow";
        case ServiceFault::redirect: return "redirect";
        case ServiceFault::not_found: return "not_found";
        case ServiceFault::server_error: return "server_error";
        case ServiceFault::not_json: return "not_json";
        case ServiceFault::huge: return "huge";
        case ServiceFault::huge_chunked: return "huge_chunked";
        case ServiceFault::huge_error: return "huge_error";
    }
    return "?";
}

/// True for the faults whose answer is far larger than any real one.
inline bool is_huge(ServiceFault f) {
    return f == ServiceFault::huge || f == ServiceFault::huge_chunked || f == ServiceFault::huge_error;
}

/// The most a program that met a huge answer may have held at once, in KiB.
inline constexpr long kHugeAnswerPeakRssKib = 100 * 1024;

/// Whether a program's peak memory is its own, and so can be held to that bound.
inline constexpr bool kPeakMemoryIsOurs = !kUnderAddressSanitizer;

/// How many bytes of the body a cut answer sends.
inline constexpr int kCutAfterBytes = 3;

inline constexpr long long kGiB = 1LL << 30;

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
        case ServiceFault::huge: return {{"body", body}, {"pad_bytes", kGiB}};
        case ServiceFault::huge_chunked: return {{"body", body}, {"pad_bytes", 3 * kGiB}, {"chunked", true}};
        case ServiceFault::huge_error:
            return {{"status", 500}, {"body", "broken"}, {"pad_bytes", kGiB}, {"chunked", true}};
    }
    return {};
}

/// The compact text the fake service sends for `body`.
inline std::string body_text(const nlohmann::json& body) {
    return body.is_string() ? body.get<std::string>() : body.dump();
}

/// What the client says when an answer's body stops short (after the cut of `body`).
inline std::string cut_text(const nlohmann::json& body) {
    return "error decoding response body: transfer closed with " +
           std::to_string(body_text(body).size() - kCutAfterBytes) + " bytes remaining to read";
}

/// What the client says about the HTML body of not_json.
inline const std::string kHtmlNotJsonText =
    "error decoding response body: parse error at line 1, column 1: syntax error while parsing value - invalid "
    "literal; last read: '<'";

/// What the client says about an answer larger than it reads.
inline const std::string kTooLargeText = "error decoding response body: answer larger than 1048576 bytes";

/// What the client says about a successful answer whose body it cannot decode (a cut,
/// HTML, or a huge body), `body` being the good answer the fault was played with.
inline std::string unreadable_text(ServiceFault f, const nlohmann::json& body) {
    if (f == ServiceFault::cut_mid_answer) return cut_text(body);
    if (f == ServiceFault::not_json) return kHtmlNotJsonText;
    return kTooLargeText;
}

/// The status texts of the three refusing statuses, as messages show them.
inline std::string status_text(ServiceFault f) {
    switch (f) {
        case ServiceFault::redirect: return "302 Found";
        case ServiceFault::not_found: return "404 Not Found";
        case ServiceFault::server_error:
        case ServiceFault::huge_error: return "500 Internal Server Error";
        default: return "";
    }
}

/// The body of a refusing status as messages show it; a body too large to read is
/// shown as unknown.
inline std::string refusal_body(ServiceFault f) {
    switch (f) {
        case ServiceFault::redirect: return "moved";
        case ServiceFault::not_found: return "not here";
        case ServiceFault::huge_error: return "Unknown error";
        default: return "broken";
    }
}

/// True for the faults that answer with a status outside 200 to 299.
inline bool refuses(ServiceFault f) {
    return f == ServiceFault::redirect || f == ServiceFault::not_found || f == ServiceFault::server_error ||
           f == ServiceFault::huge_error;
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
