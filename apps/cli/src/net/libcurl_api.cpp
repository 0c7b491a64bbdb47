/*
 * Loads libcurl at run time with dlopen and resolves each entry point the program calls into one
 * table of function pointers, which load() builds once per process. Resolution stops at the first
 * missing symbol, whose name becomes the error, so a partly filled table is never returned.
 */
#include "net/libcurl_api.hpp"

#include <dlfcn.h>

#include <string>

namespace corvalite::net::libcurl {
namespace {

// The ABI of libcurl 7 and 8; the headers we build with describe it.
constexpr const char* kLibrary = "libcurl.so.4";

template <class F>
bool resolve(void* library, const char* name, F& out) {
    out = reinterpret_cast<F>(::dlsym(library, name));
    return out != nullptr;
}

Result<Functions> open_library() {
    // Never closed: the handles made from it live until the process ends.
    void* library = ::dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* why = ::dlerror();
        // dlerror may return null, hence the fallback text; the nested Error carries the loader's
        // reason as the cause.
        return Error(std::string("cannot load ") + kLibrary, Error(why ? why : "unknown reason"));
    }
    Functions f{};
    const char* missing = nullptr;
    const auto need = [&](const char* name, auto& out) {
        if (!missing && !resolve(library, name, out)) missing = name;
    };
    need("curl_global_init", f.global_init);
    need("curl_easy_init", f.easy_init);
    need("curl_easy_cleanup", f.easy_cleanup);
    need("curl_easy_reset", f.easy_reset);
    need("curl_easy_perform", f.easy_perform);
    need("curl_easy_setopt", f.easy_setopt);
    need("curl_easy_getinfo", f.easy_getinfo);
    need("curl_easy_strerror", f.easy_strerror);
    need("curl_slist_append", f.slist_append);
    need("curl_slist_free_all", f.slist_free_all);
    if (missing) return Error(std::string(kLibrary) + " has no " + missing);
    return f;
}

}  // namespace

const Result<Functions>& load() {
    // A function-local static is initialised once, even under concurrent first calls, so a failed
    // load is remembered and never retried.
    static const Result<Functions> functions = open_library();
    return functions;
}

}  // namespace corvalite::net::libcurl
