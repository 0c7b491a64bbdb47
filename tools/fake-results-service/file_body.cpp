#include "file_body.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

namespace fake_service {
namespace {

/// An open file shared by the content provider and its releaser.
struct OpenFile {
    int fd = -1;
    std::size_t size = 0;
    std::vector<char> buffer;
    ~OpenFile() {
        if (fd >= 0) close(fd);
    }
};

/// Sends bytes [offset, offset + length) of the file through the sink, one chunk.
bool send_chunk(OpenFile& f, std::size_t offset, std::size_t length, httplib::DataSink& sink, const Options& options) {
    if (options.slow_ms > 0 && offset > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(options.slow_ms));
    }
    while (!options.hold_until.empty() && offset > 0 && !std::filesystem::exists(options.hold_until)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    const std::size_t n = std::min(length, f.buffer.size());
    const ssize_t got = pread(f.fd, f.buffer.data(), n, static_cast<off_t>(offset));
    if (got <= 0) return false;
    return sink.write(f.buffer.data(), static_cast<std::size_t>(got));
}

}  // namespace

bool serve_file(httplib::Response& res, const std::filesystem::path& file, const Options& options) {
    auto f = std::make_shared<OpenFile>();
    f->fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (f->fd < 0 || fstat(f->fd, &st) != 0 || !S_ISREG(st.st_mode)) return false;
    f->size = static_cast<std::size_t>(st.st_size);
    f->buffer.resize(options.chunk_size);
    // With --truncate the connection is dropped once half the body has gone out, with
    // --cut-at after that many bytes.
    std::size_t cut = options.truncate ? f->size / 2 : f->size;
    if (options.cut_at) cut = std::min(*options.cut_at, f->size);
    const bool cuts = cut < f->size;
    const std::string type = "application/octet-stream";
    res.status = 200;

    if (options.no_content_length) {
        res.set_chunked_content_provider(type, [f, cut, cuts, options](std::size_t offset, httplib::DataSink& sink) {
            if (offset >= cut) {
                if (cuts) return false;  // no final chunk: the body is cut off
                sink.done();
                return true;
            }
            return send_chunk(*f, offset, cut - offset, sink, options);
        });
        return true;
    }

    res.set_content_provider(f->size, type,
                             [f, cut, options](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                                 if (offset >= cut) return false;  // closes the connection mid-body
                                 return send_chunk(*f, offset, std::min(length, cut - offset), sink, options);
                             });
    return true;
}

}  // namespace fake_service
