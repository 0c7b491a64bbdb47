#pragma once
// The request log: one JSON object per line, so tests can check what a client sent.

#include <cstdio>
#include <mutex>
#include <string>

#include <httplib.h>

namespace fake_service {

/// The path of a request target: the target itself, or for an absolute address (the
/// form a client sends to a proxy, "http://host:port/path") the path after its host.
std::string origin_path(const std::string& path);

/// Appends one JSON line per request (method, path, query, target as sent, headers,
/// body); a no-op without a file.
class RequestLog {
public:
    explicit RequestLog(const std::string& path);
    ~RequestLog();
    RequestLog(const RequestLog&) = delete;
    RequestLog& operator=(const RequestLog&) = delete;

    /// True when the log file could not be opened.
    bool failed() const { return failed_; }
    /// Writes the request's line and flushes it, so a reader sees it at once.
    void record(const httplib::Request& req);

private:
    std::FILE* file_ = nullptr;
    bool failed_ = false;
    std::mutex mutex_;
};

}  // namespace fake_service
