// The proxy path: with http_proxy pointing at a loopback proxy (the fake service, which
// logs the absolute-form request and answers it as the origin would), the results-service
// client and the model download go through it; NO_PROXY naming the host skips it.

#include <cstdlib>

#include <gtest/gtest.h>

#include "benchmark/canonical_profile.hpp"
#include "integration/download/download_fixture.hpp"
#include "support/fake_service.hpp"
#include "support/fixture_host.hpp"

namespace corvalite::testing {
namespace {

using nlohmann::json;

/// Where nothing listens: only a proxy can answer for this origin.
const std::string kAbsentOrigin = "http://127.0.0.1:9";

/// The request targets a proxy logged, oldest first.
std::vector<std::string> targets(const FakeResultsService& proxy) {
    std::vector<std::string> seen;
    for (const auto& r : proxy.requests()) seen.push_back(r["target"]);
    return seen;
}

TEST(ProxyPath, SubmitGoesThroughTheProxyUnlessNoProxyNamesTheHost) {
    const FakeResultsService proxy;
    const std::string api = kAbsentOrigin + "/api";
    const auto through = run_on_host("no-gpu", {"submit", "--api-url", api},
                                     {{"http_proxy", proxy.base_url()},
                                      {"NO_PROXY", std::nullopt},
                                      {"no_proxy", std::nullopt},
                                      {"CORVALITE_ALLOW_UNSAFE_NETWORK", std::nullopt}});
    EXPECT_EQ(through.exit_code, 0) << through.err;
    EXPECT_NE(through.out.find("BENCHMARK SUBMITTED SUCCESSFULLY"), std::string::npos);
    EXPECT_EQ(targets(proxy), (std::vector<std::string>{api + "/health", api + "/benchmarks/submit"}));

    for (const char* variable : {"NO_PROXY", "no_proxy"}) {
        SCOPED_TRACE(variable);
        std::map<std::string, std::optional<std::string>> env = {
            {"http_proxy", proxy.base_url()}, {"NO_PROXY", std::nullopt}, {"no_proxy", std::nullopt}};
        env[variable] = "127.0.0.1";
        const auto direct = run_on_host("no-gpu", {"submit", "--api-url", api}, env);
        EXPECT_EQ(direct.exit_code, 1);
        EXPECT_EQ(direct.err, "\n[ERR] Failed to connect to API: " + api +
                                  " returned unhealthy status\n   Please check your internet connection and try "
                                  "again.\n");
        EXPECT_EQ(targets(proxy).size(), 2u) << "the proxy was used despite " << variable;
    }
}

class ProxyDownload : public DownloadTest {};

TEST_F(ProxyDownload, TheModelComesThroughTheProxyUnlessNoProxyNamesTheHost) {
    const std::string body = serve_model(300'000);
    const FakeResultsService proxy(json::object(), Scheme::http, "/api", {"--serve-dir", served_.string()});
    setenv("http_proxy", proxy.base_url().c_str(), 1);
    unsetenv("NO_PROXY");
    unsetenv("no_proxy");
    hub_url_ = kAbsentOrigin;

    auto r = ensure();
    ASSERT_TRUE(r.ok()) << r.error().message();
    EXPECT_EQ(read_file(model_path()), body);
    EXPECT_EQ(targets(proxy), std::vector<std::string>{kAbsentOrigin + "/" + profile_.model_id + "/resolve/" +
                                                       profile_.revision + "/" + profile_.filename});

    std::filesystem::remove_all(cache_dir());
    setenv("NO_PROXY", "127.0.0.1", 1);
    auto direct = ensure();
    ASSERT_FALSE(direct.ok());
    EXPECT_EQ(direct.error().message(), "Failed to start download");
    EXPECT_EQ(targets(proxy).size(), 1u);
    EXPECT_TRUE(cache_entries().empty());
}

}  // namespace
}  // namespace corvalite::testing
