#include "request_log.hpp"

#include <nlohmann/json.hpp>

namespace fake_service {

std::string origin_path(const std::string& path) {
    for (const std::string scheme : {"http://", "https://"}) {
        if (path.rfind(scheme, 0) != 0) continue;
        const auto slash = path.find('/', scheme.size());
        return slash == std::string::npos ? "/" : path.substr(slash);
    }
    return path;
}

RequestLog::RequestLog(const std::string& path) {
    if (path.empty()) return;
    file_ = std::fopen(path.c_str(), "a");
    failed_ = file_ == nullptr;
}

RequestLog::~RequestLog() {
    if (file_) std::fclose(file_);
}

void RequestLog::record(const httplib::Request& req) {
    if (!file_) return;
    nlohmann::ordered_json headers = nlohmann::ordered_json::object();
    for (const auto& [name, value] : req.headers) {
        // The server library files the peer's addresses among the headers; the
        // client never sent those.
        if (name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR" || name == "LOCAL_PORT") {
            continue;
        }
        // Repeated headers are joined the way HTTP allows them to be folded.
        if (headers.contains(name)) {
            headers[name] = headers[name].get<std::string>() + ", " + value;
        } else {
            headers[name] = value;
        }
    }
    // The query as it came on the request line, still encoded.
    const auto question = req.target.find('?');
    const std::string query = question == std::string::npos ? "" : req.target.substr(question + 1);
    nlohmann::ordered_json line = {{"method", req.method}, {"path", req.path},   {"query", query},
                                   {"target", req.target}, {"headers", headers}, {"body", req.body}};
    const std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    std::lock_guard lock(mutex_);
    std::fwrite(text.data(), 1, text.size(), file_);
    std::fflush(file_);
}

}  // namespace fake_service
