#include "net/model_hub.hpp"

#include <cstdlib>
#include <optional>

#include <gtest/gtest.h>

namespace corvalite::net {
namespace {

const char* kNeedsHttps =
    "Model hub URL must use https outside local development (set CORVALITE_ALLOW_UNSAFE_NETWORK=1 to override)";

/// The unsafe-network override on for the test's length.
struct OverrideOn {
    OverrideOn() { setenv("CORVALITE_ALLOW_UNSAFE_NETWORK", "1", 1); }
    ~OverrideOn() { unsetenv("CORVALITE_ALLOW_UNSAFE_NETWORK"); }
};

TEST(ModelHubUrl, AcceptsHttpsAndLocalHttpAndDropsTrailingSlashes) {
    unsetenv("CORVALITE_ALLOW_UNSAFE_NETWORK");
    struct Case {
        const char* text;
        bool override_on;
        const char* expected;
    } cases[] = {
        {"https://huggingface.co", false, "https://huggingface.co"},
        {"  https://mirror.example/hub//  ", false, "https://mirror.example/hub"},
        {"http://127.0.0.1:8080/", false, "http://127.0.0.1:8080"},
        {"http://localhost:1", false, "http://localhost:1"},
        {"http://LOCALHOST:1", false, "http://localhost:1"},
        {"http://[::1]:9/", false, "http://[::1]:9"},
        {"https://bücher.example", false, "https://xn--bcher-kva.example"},
        {"http://mirror.example", true, "http://mirror.example"},
    };
    for (const auto& c : cases) {
        std::optional<OverrideOn> override_on;
        if (c.override_on) override_on.emplace();
        const auto r = validate_model_hub_url(c.text);
        ASSERT_TRUE(r.ok()) << c.text << ": " << r.error().message();
        EXPECT_EQ(*r, c.expected);
    }
}

TEST(ModelHubUrl, RefusesWhatCannotServeTheModelSafely) {
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {"   ", "Model hub URL is empty"},
        {"http://mirror.example", kNeedsHttps},
        {"http://10.0.0.1:8080", kNeedsHttps},
        {"ftp://mirror.example", "Model hub URL must use http or https, got ftp"},
        {"huggingface.co", "Model hub URL is not a valid URL: relative URL without a base"},
        {"https://user:secret@mirror.example", "Model hub URL must not include embedded credentials"},
        {"https://mirror.example/#top", "Model hub URL must not include a fragment"},
    };
    unsetenv("CORVALITE_ALLOW_UNSAFE_NETWORK");
    for (const auto& c : cases) {
        const auto r = validate_model_hub_url(c.text);
        ASSERT_FALSE(r.ok()) << c.text;
        EXPECT_EQ(r.error().message(), c.message);
    }
}

TEST(ModelHubUrl, DownloadAddressInsertsTheFieldsAsTheyAre) {
    EXPECT_EQ(model_download_url("https://huggingface.co", "TheBloke/TinyLlama-1.1B-Chat-v1.0-GGUF", "main",
                                 "tinyllama-1.1b-chat-v1.0.Q4_K_M.gguf"),
              "https://huggingface.co/TheBloke/TinyLlama-1.1B-Chat-v1.0-GGUF/resolve/main/"
              "tinyllama-1.1b-chat-v1.0.Q4_K_M.gguf");
    EXPECT_EQ(model_download_url("http://127.0.0.1:5", "o/r", "refs/pr/1", "m.gguf"),
              "http://127.0.0.1:5/o/r/resolve/refs/pr/1/m.gguf");
}

}  // namespace
}  // namespace corvalite::net
