#include "net/model_hub.hpp"

#include <cstdlib>
#include <optional>
#include <string>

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

// Where the download answered from, in the shape model_download_url gives.
const char* kFrom = "http://127.0.0.1:5/o/r/resolve/main/m.gguf?x=1";

TEST(ModelHubHop, ResolvesTheLocationAgainstTheAddressThatAnswered) {
    unsetenv("CORVALITE_ALLOW_UNSAFE_NETWORK");
    const struct {
        const char* location;
        const char* next;
    } cases[] = {
        {"/blobs/m.gguf", "http://127.0.0.1:5/blobs/m.gguf"},
        {"m2.gguf", "http://127.0.0.1:5/o/r/resolve/main/m2.gguf"},
        {"../../blobs/m.gguf?sig=a b", "http://127.0.0.1:5/o/r/blobs/m.gguf?sig=a%20b"},
        {"?x=2", "http://127.0.0.1:5/o/r/resolve/main/m.gguf?x=2"},
        {"", "http://127.0.0.1:5/o/r/resolve/main/m.gguf?x=1"},
        {"\\blobs\\m.gguf", "http://127.0.0.1:5/blobs/m.gguf"},
        {"//localhost:7/x", "http://localhost:7/x"},
        {"https://cdn.example/x/../m.gguf?sig=1", "https://cdn.example/m.gguf?sig=1"},
        {"HTTPS://CDN.Example:443/m.gguf", "https://cdn.example/m.gguf"},
        {"http:/blobs/m.gguf", "http://127.0.0.1:5/blobs/m.gguf"},
        // The host is the one a browser reads, and the one that was checked.
        {"http://localhost:5\\@10.0.0.1:5/m.gguf", "http://localhost:5/@10.0.0.1:5/m.gguf"},
        {"https://b\xC3\xBC"
         "cher.example/m",
         "https://xn--bcher-kva.example/m"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(next_hub_hop(kFrom, c.location), (HubHop{c.next, std::nullopt})) << c.location;
    }
}

TEST(ModelHubHop, RefusesWhatTheHubRuleRefusesAndNamesTheResolvedAddress) {
    unsetenv("CORVALITE_ALLOW_UNSAFE_NETWORK");
    const char* kNoFragment = "Model hub URL must not include a fragment";
    const char* kNoCredentials = "Model hub URL must not include embedded credentials";
    const struct {
        const char* location;
        const char* address;
        const char* rule;
    } cases[] = {
        {"http://mirror.example/m", "http://mirror.example/m", kNeedsHttps},
        {"//10.0.0.1:8080/m", "http://10.0.0.1:8080/m", kNeedsHttps},
        {"http://10.0.0.1\\@localhost/", "http://10.0.0.1/@localhost/", kNeedsHttps},
        {"ftp://127.0.0.1/m.gguf", "ftp://127.0.0.1/m.gguf", "Model hub URL must use http or https, got ftp"},
        {"file:///m.gguf", "file:///m.gguf", "Model hub URL must use http or https, got file"},
        {"mailto:x", "mailto:x", "Model hub URL must use http or https, got mailto"},
        {"https://u:p@cdn.example/m", "https://u:p@cdn.example/m", kNoCredentials},
        {"//u@localhost/m", "http://u@localhost/m", kNoCredentials},
        {"#top", "http://127.0.0.1:5/o/r/resolve/main/m.gguf?x=1#top", kNoFragment},
        {"https://cdn.example/m#", "https://cdn.example/m#", kNoFragment},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(next_hub_hop(kFrom, c.location), (HubHop{c.address, c.rule})) << c.location;
    }
}

// For an absolute Location the hop and the rule of the hub setting say the same.
TEST(ModelHubHop, AgreesWithTheHubRuleOnAbsoluteAddresses) {
    for (const bool override_on : {false, true}) {
        std::optional<OverrideOn> on;
        if (override_on) on.emplace();
        for (const char* text : {"https://huggingface.co/m", "http://127.0.0.1:8080/m", "http://[::1]:9/m",
                                 "http://LOCALHOST:1/m", "http://mirror.example/m", "http://10.0.0.1:8080/m",
                                 "ftp://mirror.example/m", "https://user:secret@mirror.example/m",
                                 "https://mirror.example/#top", "ws://localhost/m", "http://localhost\\@other/"}) {
            const auto rule = validate_model_hub_url(text);
            const HubHop hop = next_hub_hop(kFrom, text);
            ASSERT_TRUE(hop.address.has_value()) << text;
            EXPECT_EQ(hop.refusal, rule.ok() ? std::nullopt : std::optional<std::string>(rule.error().message()))
                << text << " (override " << override_on << ")";
        }
    }
}

TEST(ModelHubHop, OverrideLetsPlainHttpThrough) {
    OverrideOn on;
    EXPECT_EQ(next_hub_hop(kFrom, "http://mirror.example/m"), (HubHop{"http://mirror.example/m", std::nullopt}));
}

TEST(ModelHubHop, ALocationThatNamesNoAddressGoesNowhere) {
    unsetenv("CORVALITE_ALLOW_UNSAFE_NETWORK");
    for (const char* location : {"//", "http://", "https:", "//u@/m", "http://1.2.3.4.5/", "//[::1/m", "http://a b/",
                                 "//h:99999/", "https://xn--a.example/"}) {
        EXPECT_EQ(next_hub_hop(kFrom, location), HubHop{}) << location;
    }
    EXPECT_EQ(next_hub_hop("not an address", "/m"), HubHop{});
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
