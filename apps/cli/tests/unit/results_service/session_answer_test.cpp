/*
 * Checks how the results service reads two HTTP exchanges: the answer to starting a benchmark
 * session, and the capabilities answer that may add a note. Each case builds an HttpOutcome,
 * either a transport error or a response with status, body and an optional body error, and
 * compares the result with an expected session, error message or note. The three helpers below
 * build those outcome shapes.
 */
#include <optional>
#include <string>
#include <variant>

#include <gtest/gtest.h>

#include "results_service/session_start.hpp"

namespace corvalite::results_service {
namespace {

// A complete response: status and body with no body error.
net::HttpOutcome answer(long status, std::string body) {
    return net::HttpResponse{status, std::move(body), std::nullopt};
}
// A request that got no response; its client text is carried into the error message.
net::HttpOutcome unsent(std::string client_text) { return Error(std::move(client_text)); }
// A response whose body broke off: the body is a fragment and the body error gives the reason.
net::HttpOutcome cut_short(long status) {
    return net::HttpResponse{status, "{", "error decoding response body: operation timed out"};
}

// Sixty-four lowercase hex digits; cases drop or replace the first digit to reach the length and
// character checks.
const std::string kDigest = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";

// Starts from a default session with model_revision "main", which the reader gives when the answer
// has no text revision, then applies the case's changes.
BenchmarkSession session_with(void (*change)(BenchmarkSession&)) {
    BenchmarkSession s;
    s.model_revision = "main";
    change(s);
    return s;
}

// Order the cases fix: a transport error comes first; then a failing status reports its reason
// phrase and body, or "Unknown error" if the body broke off; then a broken or unparsable body,
// with the parser's own text appended; then success must be boolean true, else the error member is
// used when it is a text; then the digest is checked for length and hex digits. A 201 status is
// accepted like 200.
TEST(SessionAnswer, ReadsTheSessionOrTheReasonItFailed) {
    const struct {
        const char* what;
        net::HttpOutcome outcome;
        std::variant<BenchmarkSession, std::string> expected;
    } cases[] = {
        {"not sent", unsent("error sending request for url (u): refused"),
         "Failed to start benchmark session: error sending request for url (u): refused"},
        {"500 with text", answer(500, "boom\n"), "Session API error (500 Internal Server Error): boom\n"},
        {"failure whose body broke off", cut_short(502), "Session API error (502 Bad Gateway): Unknown error"},
        {"success whose body broke off", cut_short(200),
         "Failed to parse session response: error decoding response body: operation timed out"},
        {"not JSON", answer(200, "ok"),
         "Failed to parse session response: error decoding response body: parse error at line 1, column 1: syntax "
         "error while parsing value - invalid literal; last read: 'o'"},
        {"success missing", answer(200, R"({"session_id":"s"})"),
         "Failed to start benchmark session: Unknown session error"},
        {"success as text, with error", answer(200, R"({"success":"true","error":"no capacity"})"),
         "Failed to start benchmark session: no capacity"},
        {"success false, error a number", answer(200, R"({"success":false,"error":1})"),
         "Failed to start benchmark session: Unknown session error"},
        {"array", answer(200, R"([{"success":true}])"), "Failed to start benchmark session: Unknown session error"},
        {"digest of 63 digits", answer(200, R"({"success":true,"model_sha256":")" + kDigest.substr(1) + "\"}"),
         "model_sha256 must be a 64-character SHA256 hex string"},
        {"digest not hexadecimal", answer(200, R"({"success":true,"model_sha256":"g)" + kDigest.substr(1) + "\"}"),
         "model_sha256 contains non-hexadecimal characters"},

        {"success alone", answer(201, R"({"success":true})"), session_with([](BenchmarkSession&) {})},
        {"every member, texts unchanged, digest normalised",
         answer(200,
                R"({"success":true,"session_id":" s-1 ","challenge_token":"tok","expires_at":"2030-01-01T00:00:00Z",)"
                R"("benchmark_profile_id":"p","prompt_pack_hash":"h","methodology_version":"v1.1",)"
                R"("model_id":"m","model_filename":"f.gguf","model_revision":"r1",)"
                R"("model_sha256":" 0123456789ABCDEF0123456789abcdef0123456789abcdef0123456789ABCDEF\n","extra":1})"),
         session_with([](BenchmarkSession& s) {
             // The session id keeps its surrounding blanks; texts are taken as sent.
             s.session_id = " s-1 ";
             s.challenge_token = "tok";
             s.expires_at = "2030-01-01T00:00:00Z";
             s.benchmark_profile_id = "p";
             s.prompt_pack_hash = "h";
             s.methodology_version = "v1.1";
             s.model_id = "m";
             s.model_filename = "f.gguf";
             s.model_revision = "r1";
             // The digest arrived with a leading blank, a trailing newline and uppercase digits;
             // it is expected trimmed and lowercased.
             s.model_sha256 = kDigest;
         })},
        {"members of other types are empty, revision main, digest none",
         answer(200,
                R"({"success":true,"session_id":7,"challenge_token":null,"model_revision":5,"model_sha256":false})"),
         session_with([](BenchmarkSession&) {})},
        {"empty revision stays empty", answer(200, R"({"success":true,"model_revision":""})"),
         session_with([](BenchmarkSession& s) { s.model_revision = ""; })},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto r = read_session_answer(c.outcome);
        // A text in expected means the read must fail with exactly that message; a session means
        // it must succeed and equal it member by member.
        if (const auto* message = std::get_if<std::string>(&c.expected)) {
            ASSERT_FALSE(r.ok());
            EXPECT_EQ(r.error().message(), *message);
        } else {
            // The assertion stops this case on failure, so the result is not dereferenced when it
            // holds an error.
            ASSERT_TRUE(r.ok()) << r.error().message();
            EXPECT_EQ(*r, std::get<BenchmarkSession>(c.expected));
        }
    }
}

// No note appears when the answer is an object whose endpoints object holds text for both
// startSession and submitVerified. A transport, status or parse failure gives one "unavailable"
// note with its reason, and any other shape gives the not-advertised note.
TEST(SessionAnswer, CapabilitiesAddAtMostOneNote) {
    const std::string not_advertised = "capabilities metadata does not advertise canonical v1.1 endpoints";
    const struct {
        const char* what;
        net::HttpOutcome outcome;
        std::optional<std::string> note;
    } cases[] = {
        {"not sent", unsent("error sending request for url (u): refused"),
         "capabilities metadata unavailable: Failed to query API capabilities: error sending request for url (u): "
         "refused"},
        {"404", answer(404, "{}"), "capabilities metadata unavailable: Capabilities endpoint returned 404 Not Found"},
        {"body broke off", cut_short(200),
         "capabilities metadata unavailable: Failed to parse API capabilities response: error decoding response body: "
         "operation timed out"},
        {"both paths, longer ones too",
         answer(200, R"({"endpoints":{"startSession":"/api/benchmark-sessions/start",)"
                     R"("submitVerified":"https://x/v2/benchmarks/submit-verified?x=1"}})"),
         std::nullopt},
        {"no endpoints", answer(200, R"({"version":1})"), not_advertised},
        {"submitVerified missing", answer(200, R"({"endpoints":{"startSession":"/api/benchmark-sessions/start"}})"),
         not_advertised},
        {"startSession a number",
         answer(200, R"({"endpoints":{"startSession":1,"submitVerified":"/api/benchmarks/submit-verified"}})"),
         not_advertised},
        {"endpoints an array", answer(200, R"({"endpoints":["/benchmark-sessions/start"]})"), not_advertised},
        {"not an object", answer(200, "[]"), not_advertised},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Comparing optionals checks both whether a note appears and its exact text.
        EXPECT_EQ(capabilities_note(c.outcome), c.note);
    }
}

}  // namespace
}  // namespace corvalite::results_service
