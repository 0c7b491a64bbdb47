#pragma once
// The libcurl functions the program calls, taken from the shared library the first time
// one of them is needed. Loading libcurl pulls in its whole chain of TLS, Kerberos, LDAP
// and SSH libraries, which costs more than everything else a command like `detect` does;
// commands that never reach the network should not pay for it.

#include <curl/curl.h>

#include "common/error.hpp"

namespace corvalite::net::libcurl {

/// The entry points, resolved from "libcurl.so.4".
struct Functions {
    decltype(&::curl_global_init) global_init;
    decltype(&::curl_easy_init) easy_init;
    decltype(&::curl_easy_cleanup) easy_cleanup;
    decltype(&::curl_easy_reset) easy_reset;
    decltype(&::curl_easy_perform) easy_perform;
    decltype(&::curl_easy_setopt) easy_setopt;
    decltype(&::curl_easy_getinfo) easy_getinfo;
    decltype(&::curl_easy_strerror) easy_strerror;
    decltype(&::curl_slist_append) slist_append;
    decltype(&::curl_slist_free_all) slist_free_all;
};

/// The library's functions, loaded on the first call (once per process, thread-safe);
/// the error says why the library or one of its functions could not be found.
const Result<Functions>& load();

/// The loaded functions. Only for code that holds a handle made through `load()`, which
/// proves the library is there.
inline const Functions& api() { return *load(); }

}  // namespace corvalite::net::libcurl
