#include "answer_playback.hpp"

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <strings.h>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>

namespace fake_service {
namespace {

void sleep_ms(int ms) {
    if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

/// The address and port of one end of a socket, or false when it is no IPv4 socket.
bool endpoint(int fd, bool peer, std::string& addr, int& port) {
    sockaddr_in sa{};
    socklen_t len = sizeof sa;
    const int rc = peer ? getpeername(fd, reinterpret_cast<sockaddr*>(&sa), &len)
                        : getsockname(fd, reinterpret_cast<sockaddr*>(&sa), &len);
    if (rc != 0 || sa.sin_family != AF_INET) return false;
    char text[INET_ADDRSTRLEN] = {};
    if (!inet_ntop(AF_INET, &sa.sin_addr, text, sizeof text)) return false;
    addr = text;
    port = ntohs(sa.sin_port);
    return true;
}

/// Shuts down the socket the request came in on, so the client gets no answer at
/// all. The server library does not hand its socket to handlers, so it is found
/// among the process's descriptors by the connection's two ends.
void drop_connection(const httplib::Request& req) {
    DIR* dir = opendir("/proc/self/fd");
    if (!dir) return;
    while (const dirent* entry = readdir(dir)) {
        const int fd = std::atoi(entry->d_name);
        if (fd <= 2 || fd == dirfd(dir)) continue;
        std::string local_addr, remote_addr;
        int local_port = 0, remote_port = 0;
        if (endpoint(fd, false, local_addr, local_port) && endpoint(fd, true, remote_addr, remote_port) &&
            local_port == req.local_port && remote_port == req.remote_port && remote_addr == req.remote_addr) {
            shutdown(fd, SHUT_RDWR);
            break;
        }
    }
    closedir(dir);
}

/// The most bytes of a generated body made at once.
constexpr std::size_t kPiece = 64 * 1024;

/// The bytes of a padded or repeated body from `offset` on, at most `length` of them.
std::string generated_bytes(const std::string& body, std::uint64_t pad, std::uint64_t offset, std::size_t length) {
    std::string bytes;
    bytes.reserve(length);
    while (bytes.size() < length) {
        if (offset < pad) {
            const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(pad - offset, length - bytes.size()));
            bytes.append(n, ' ');
            offset += n;
        } else {
            if (body.empty()) break;
            const auto at = static_cast<std::size_t>((offset - pad) % body.size());
            const std::size_t n = std::min(body.size() - at, length - bytes.size());
            bytes.append(body, at, n);
            offset += n;
        }
    }
    return bytes;
}

/// A body of `pad_bytes` blanks and `repeat` copies of the body, made as it goes out so
/// that a body of gigabytes costs the server no memory; with or without a length.
void play_generated_body(const Answer& answer, std::shared_ptr<const std::string> body, const std::string& content_type,
                         httplib::Response& res) {
    const std::uint64_t pad = answer.pad_bytes;
    const std::uint64_t total = pad + body->size() * answer.repeat;
    if (answer.chunked) {
        res.set_chunked_content_provider(content_type, [body, pad, total](std::size_t offset, httplib::DataSink& sink) {
            if (offset >= total) {
                sink.done();
                return true;
            }
            const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(kPiece, total - offset));
            const std::string piece = generated_bytes(*body, pad, offset, n);
            return sink.write(piece.data(), piece.size());
        });
        return;
    }
    res.set_content_provider(static_cast<std::size_t>(total), content_type.c_str(),
                             [body, pad](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                                 const std::string piece =
                                     generated_bytes(*body, pad, offset, std::min(length, kPiece));
                                 return sink.write(piece.data(), piece.size());
                             });
}

}  // namespace

std::string with_port(std::string text, int port) {
    static constexpr std::string_view kPlaceholder = "{PORT}";
    const std::string value = std::to_string(port);
    for (auto at = text.find(kPlaceholder); at != std::string::npos; at = text.find(kPlaceholder, at + value.size())) {
        text.replace(at, kPlaceholder.size(), value);
    }
    return text;
}

void play_answer(const Answer& answer, int port, const httplib::Request& req, httplib::Response& res) {
    sleep_ms(answer.delay_ms);
    if (answer.close) {
        drop_connection(req);
        return;
    }
    res.status = answer.status;
    std::string content_type = "application/json";
    for (const auto& [name, value] : answer.headers) {
        if (strcasecmp(name.c_str(), "Content-Type") == 0) {
            content_type = with_port(value, port);
        } else {
            res.set_header(name.c_str(), with_port(value, port));
        }
    }
    auto body = std::make_shared<const std::string>(with_port(answer.body, port));
    if (answer.pad_bytes > 0 || answer.repeat > 1 || answer.chunked) {
        play_generated_body(answer, std::move(body), content_type, res);
        return;
    }
    if (body->empty()) return;
    if (answer.chunk_bytes == 0 && !answer.cut_after_bytes) {
        res.set_content(*body, content_type.c_str());
        return;
    }
    const std::size_t chunk = answer.chunk_bytes == 0 ? body->size() : answer.chunk_bytes;
    const int pause = answer.chunk_pause_ms;
    // The length announced is always the whole body's; a cut sends less and hangs up.
    const std::size_t cut = std::min(answer.cut_after_bytes.value_or(body->size()), body->size());
    res.set_content_provider(
        body->size(), content_type.c_str(),
        [body, chunk, pause, cut](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
            if (offset >= cut) return false;  // closes the connection mid-body
            if (offset > 0) sleep_ms(pause);
            return sink.write(body->data() + offset, std::min({chunk, length, cut - offset}));
        });
}

}  // namespace fake_service
