/*
 * Tests the JSON helpers used for the result service. decode_json_answer parses a response body as
 * exactly one strict JSON value and prefixes every failure with "error decoding response body: ".
 * json_body_text writes compact text with keys in byte order, shortest-form floats, NaN as null
 * and invalid bytes replaced. answer_text_or_unknown gives a failed answer's body text, or
 * "Unknown error" when reading the body failed.
 */
#include "results_service/json_exchange.hpp"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace corvalite::results_service {
namespace {

using nlohmann::json;

// On a parse failure this records a test failure and returns a null value, so the calling test can
// continue.
json decoded(std::string body) {
    const auto r = decode_json_answer(net::HttpResponse{200, std::move(body), std::nullopt});
    EXPECT_TRUE(r.ok()) << r.error().message();
    return r.ok() ? *r : json();
}

TEST(JsonExchange, NumberKindsAndRepeatedKeys) {
    // "-0" is a signed integer and not unsigned. "1e2" and "3.0" are floats. 2^64 does not fit any
    // integer kind, so it becomes a float. When a key repeats, the last value wins.
    const json v = decoded(R"({"u":7,"neg":-7,"zero":-0,"frac":3.0,"exp":1e2,"big":18446744073709551616,"k":1,"k":2})");
    EXPECT_TRUE(v["u"].is_number_unsigned());
    EXPECT_TRUE(v["neg"].is_number_integer() && !v["neg"].is_number_unsigned());
    EXPECT_FALSE(v["zero"].is_number_unsigned());
    EXPECT_TRUE(v["frac"].is_number_float());
    EXPECT_TRUE(v["exp"].is_number_float());
    EXPECT_TRUE(v["big"].is_number_float());
    EXPECT_EQ(v["k"], 2);
}

TEST(JsonExchange, RefusesWhatIsNotOneJsonValue) {
    // The refused bodies are: empty, two values, an invalid byte inside a string, a lone surrogate
    // escape, an overflowing number and a trailing comma. The library's exception tag must not
    // appear in the message.
    for (const char* body : {"", "{} {}", "{\"a\":\"\xff\"}", R"(["\ud800"])", "1e400", "{\"a\":1,}"}) {
        SCOPED_TRACE(body);
        const auto r = decode_json_answer(net::HttpResponse{200, body, std::nullopt});
        ASSERT_FALSE(r.ok());
        EXPECT_TRUE(r.error().message().starts_with("error decoding response body: ")) << r.error().message();
        EXPECT_EQ(r.error().message().find("[json.exception"), std::string::npos) << r.error().message();
    }
    // Found by fuzzing: the general-purpose parser takes a NUL byte for the end of the text,
    // so a value followed by a NUL and anything at all passed for one JSON value.
    const struct {
        std::string body;
        std::string message;
    } trailing[] = {
        {std::string("{\"success\":true}\0{\"x\"", 21),
         "parse error at line 1, column 17: syntax error while parsing value - unexpected NUL byte; expected end of "
         "input"},
        {std::string("[1]\n  \0", 7),
         "parse error at line 2, column 3: syntax error while parsing value - unexpected NUL byte; expected end of "
         "input"},
    };
    for (const auto& c : trailing) {
        const auto r = decode_json_answer(net::HttpResponse{200, c.body, std::nullopt});
        ASSERT_FALSE(r.ok()) << r->dump();
        EXPECT_EQ(r.error().message(), "error decoding response body: " + c.message);
    }
    // Inside a text the parser itself refuses the byte.
    EXPECT_FALSE(decode_json_answer(net::HttpResponse{200, std::string("[\"a\0\"]", 6), std::nullopt}).ok());

    // When the body read has failed, that error is returned as is, before the partial text is
    // parsed.
    const auto cut = decode_json_answer(net::HttpResponse{200, "{\"a\"", "error decoding response body: timed out"});
    ASSERT_FALSE(cut.ok());
    EXPECT_EQ(cut.error().message(), "error decoding response body: timed out");
}

TEST(JsonExchange, BodiesOfRequestsAndFailedAnswers) {
    const json document = {{"z", std::numeric_limits<double>::quiet_NaN()}, {"a", "\xff"}, {"m", {{"y", 1}, {"b", 2}}}};
    // Keys are sorted at every level, NaN becomes null, and the invalid 0xFF byte is replaced by
    // the three bytes shown.
    EXPECT_EQ(json_body_text(document), "{\"a\":\"\xef\xbf\xbd\",\"m\":{\"b\":2,\"y\":1},\"z\":null}");
    // Floats in their shortest form, as every document of the program prints them.
    EXPECT_EQ(json_body_text({{"f", 1571.931807752287}, {"g", 1e20}}), R"({"f":1571.931807752287,"g":1e20})");

    // A failed answer's body gets the same byte replacement. When the body read failed, the text
    // is "Unknown error" even though a body is present.
    EXPECT_EQ(answer_text_or_unknown(net::HttpResponse{500, "bad \xff", std::nullopt}), "bad \xef\xbf\xbd");
    EXPECT_EQ(answer_text_or_unknown(net::HttpResponse{500, "bad", "error decoding response body: x"}),
              "Unknown error");
}

}  // namespace
}  // namespace corvalite::results_service
