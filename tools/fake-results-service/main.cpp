// fake-results-service: a loopback HTTP server for corvalite's tests and
// benchmarks. It binds 127.0.0.1 on a free port, prints that port alone on its
// first line of standard output, and serves until it is killed.

#include <cstdio>
#include <variant>

#include <httplib.h>

#include "hub_routes.hpp"
#include "options.hpp"
#include "request_log.hpp"

int main(int argc, char** argv) {
    auto parsed = fake_service::parse_options(argc, argv);
    if (auto* message = std::get_if<std::string>(&parsed)) {
        const bool help = *message == "help";
        if (!help) std::fprintf(stderr, "fake-results-service: %s\n", message->c_str());
        std::fputs(fake_service::usage_text().c_str(), help ? stdout : stderr);
        return help ? 0 : 2;
    }
    const fake_service::Options options = std::get<fake_service::Options>(parsed);

    fake_service::RequestLog log(options.log_path);
    if (log.failed()) {
        std::fprintf(stderr, "fake-results-service: cannot open log %s\n", options.log_path.c_str());
        return 1;
    }

    httplib::Server server;
    server.set_pre_routing_handler([&log](const httplib::Request& req, httplib::Response&) {
        log.record(req);
        return httplib::Server::HandlerResponse::Unhandled;
    });
    fake_service::install_hub_routes(server, options);

    const int port = server.bind_to_any_port("127.0.0.1");
    if (port <= 0) {
        std::fprintf(stderr, "fake-results-service: cannot bind 127.0.0.1\n");
        return 1;
    }
    std::printf("%d\n", port);
    std::fflush(stdout);
    return server.listen_after_bind() ? 0 : 1;
}
