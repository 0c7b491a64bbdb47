// fake-results-service: a loopback HTTP(S) server for corvalite's tests and
// benchmarks, playing the results service and the model hub. It binds
// 127.0.0.1 on a free port, prints that port alone on its first line of
// standard output, and serves until it is killed.

#include <csignal>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <variant>

#include <httplib.h>

#include "answer_playback.hpp"
#include "hub_routes.hpp"
#include "options.hpp"
#include "request_log.hpp"
#include "scenario.hpp"
#include "service_defaults.hpp"

namespace {

/// The scripted routes of --scenario; a text result is why they could not be read.
std::variant<fake_service::RouteAnswers, std::string> load_scenario(const std::string& path) {
    if (path.empty()) return fake_service::RouteAnswers{};
    std::ifstream f(path, std::ios::binary);
    if (!f) return "cannot read scenario " + path;
    auto parsed = fake_service::parse_scenario(std::string(std::istreambuf_iterator<char>(f), {}));
    if (auto* why = std::get_if<std::string>(&parsed)) return "scenario " + path + ": " + *why;
    return parsed;
}

std::unique_ptr<httplib::Server> make_server(const fake_service::Options& options) {
    if (options.tls_cert.empty()) return std::make_unique<httplib::Server>();
    return std::make_unique<httplib::SSLServer>(options.tls_cert.c_str(), options.tls_key.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    auto parsed = fake_service::parse_options(argc, argv);
    if (auto* message = std::get_if<std::string>(&parsed)) {
        const bool help = *message == "help";
        if (!help) std::fprintf(stderr, "fake-results-service: %s\n", message->c_str());
        std::fputs(fake_service::usage_text().c_str(), help ? stdout : stderr);
        return help ? 0 : 2;
    }
    const fake_service::Options options = std::get<fake_service::Options>(parsed);

    auto routes = load_scenario(options.scenario_path);
    if (auto* why = std::get_if<std::string>(&routes)) {
        std::fprintf(stderr, "fake-results-service: %s\n", why->c_str());
        return 2;
    }
    fake_service::ScriptedRoutes scripted(std::get<fake_service::RouteAnswers>(std::move(routes)));

    fake_service::RequestLog log(options.log_path);
    if (log.failed()) {
        std::fprintf(stderr, "fake-results-service: cannot open log %s\n", options.log_path.c_str());
        return 1;
    }

    // A client that hangs up mid-answer must not end the server.
    std::signal(SIGPIPE, SIG_IGN);
    const auto server = make_server(options);
    if (!server->is_valid()) {
        std::fprintf(stderr, "fake-results-service: cannot use certificate %s with key %s\n", options.tls_cert.c_str(),
                     options.tls_key.c_str());
        return 1;
    }

    int port = 0;
    // One handler for every route: it logs the request with its body, which the
    // server library has read only by the time a handler runs. A request whose target is
    // an absolute address came through this server as a proxy: it is logged as sent and
    // answered as the origin would answer its path.
    const auto dispatch = [&](const httplib::Request& sent, httplib::Response& res) {
        httplib::Request req = sent;
        req.path = fake_service::origin_path(sent.path);
        log.record(req);
        if (const auto* answer = scripted.next(req.method, req.path)) {
            fake_service::play_answer(*answer, port, req, res);
        } else if (const auto answer = fake_service::default_service_answer(req.method, req.path, options.api_prefix)) {
            fake_service::play_answer(*answer, port, req, res);
        } else if (!fake_service::answer_hub_request(req, res, options, port)) {
            res.status = 404;
        }
    };
    const std::string any = ".*";
    server->Get(any, dispatch);
    server->Post(any, dispatch);
    server->Put(any, dispatch);
    server->Patch(any, dispatch);
    server->Delete(any, dispatch);
    server->Options(any, dispatch);

    port = server->bind_to_any_port("127.0.0.1");
    if (port <= 0) {
        std::fprintf(stderr, "fake-results-service: cannot bind 127.0.0.1\n");
        return 1;
    }
    std::printf("%d\n", port);
    std::fflush(stdout);
    return server->listen_after_bind() ? 0 : 1;
}
