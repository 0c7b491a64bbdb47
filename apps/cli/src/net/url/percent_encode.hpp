#pragma once
// Percent-encoding as web browsers apply it to each part of an address.

#include <string>
#include <string_view>

namespace corvalite::net {

/// The byte sets that each part of a URL escapes; every set escapes C0 controls and
/// every byte above 0x7E (so UTF-8 sequences are escaped byte by byte).
enum class PercentEncodeSet {
    C0Control,     // opaque paths and opaque hosts
    Fragment,      // plus space " < > `
    Query,         // plus space " # < >
    SpecialQuery,  // the query set plus ' (http, https and the other special schemes)
    Path,          // the query set plus ? ` { }
    Userinfo,      // the path set plus / : ; = @ [ \ ] ^ |
};

/// Appends `byte` to `out`, as "%XX" (upper-case hex) when the set escapes it.
void append_percent_encoded(std::string& out, unsigned char byte, PercentEncodeSet set);

/// The bytes with every "%XX" (two hex digits) replaced by its byte; other "%" stay.
std::string percent_decode(std::string_view text);

}  // namespace corvalite::net
