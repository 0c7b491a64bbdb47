#include "net/url/parsed_url.hpp"

#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace corvalite::net {
namespace {

// Expected texts are what a browser's URL parser gives for the same input.
struct HrefCase {
    const char* input;
    const char* href;
};

TEST(UrlParser, SerialisesAsBrowsersDo) {
    const HrefCase cases[] = {
        // Scheme and host in lower case, default ports dropped, other ports kept.
        {"HtTpS://A", "https://a/"},
        {"HTTP://EXAMPLE.COM:80/a/./b/../c", "http://example.com/a/c"},
        {"https://a:443", "https://a/"},
        {"http://a:0080/", "http://a/"},
        {"http://a:00000000000000000000000000000000080/", "http://a/"},
        {"http://a:8080", "http://a:8080/"},
        {"http://a:65535", "http://a:65535/"},
        {"http://a:", "http://a/"},
        {"https://corvalite.invalid:443/results/abc/?x=1", "https://corvalite.invalid/results/abc/?x=1"},
        // IPv4 in all its browser forms.
        {"http://127.1", "http://127.0.0.1/"},
        {"http://0x7f.1", "http://127.0.0.1/"},
        {"http://0177.0.0.1", "http://127.0.0.1/"},
        {"http://4294967295", "http://255.255.255.255/"},
        {"http://0.0.65535", "http://0.0.255.255/"},
        {"http://1.2.3.4.", "http://1.2.3.4/"},
        {"http://0x", "http://0.0.0.0/"},
        {"http://1.a", "http://1.a/"},
        // IPv6 compressed at the first longest zero run, lower-case hex.
        {"http://[0:0:0:0:0:0:0:1]", "http://[::1]/"},
        {"http://[::01]", "http://[::1]/"},
        {"http://[1:0:0:2:0:0:0:3]", "http://[1:0:0:2::3]/"},
        {"http://[1:0:3:0:0:6:0:0]", "http://[1:0:3::6:0:0]/"},
        {"http://[::ffff:1.2.3.4]", "http://[::ffff:102:304]/"},
        {"http://[::]", "http://[::]/"},
        {"http://[1::]", "http://[1::]/"},
        {"http://[ABCD:1:2:3:4:5:6:7]:80", "http://[abcd:1:2:3:4:5:6:7]/"},
        {"http://[::1]:3000", "http://[::1]:3000/"},
        // Domains: percent-decoded, lower-cased, everything not forbidden allowed.
        {"http://%41.com", "http://a.com/"},
        {"http://ex%41mple.com", "http://example.com/"},
        {"http://a%2Eb", "http://a.b/"},
        {"http://a_b*c!$&().com", "http://a_b*c!$&().com/"},
        {"http://a..b", "http://a..b/"},
        {"http://a.com.", "http://a.com./"},
        // User information: escaped; only the last "@" ends it; empty parts vanish.
        {"http://u:p:q@h", "http://u:p%3Aq@h/"},
        {"http://a@b@c/", "http://a%40b@c/"},
        {"http://a b@c/", "http://a%20b@c/"},
        {"http://u;=[]^|@h", "http://u%3B%3D%5B%5D%5E%7C@h/"},
        {"http://\xC3\xBC:\xC3\xB6@h", "http://%C3%BC:%C3%B6@h/"},
        {"http://@a", "http://a/"},
        {"http://:@a", "http://a/"},
        {"http://u:@a", "http://u@a/"},
        {"http://:p@a", "http://:p@a/"},
        // Paths: dot segments resolved (also escaped), each part escaped by its own set.
        {"http://h/./../.", "http://h/"},
        {"http://h/a/..", "http://h/"},
        {"http://h/a/%2e", "http://h/a/"},
        {"http://h/a/.%2E/b", "http://h/b"},
        {"http://a/%2e./b", "http://a/b"},
        {"http://a/b/../../..", "http://a/"},
        {"http://h/.//", "http://h//"},
        {"http://h/a b", "http://h/a%20b"},
        {"http://h/%zz%2", "http://h/%zz%2"},
        {"http://a/^x`{}|", "http://a/^x%60%7B%7D|"},
        {"http://h/\"<>`{}?\"<>`{}'#\"<>`{}", "http://h/%22%3C%3E%60%7B%7D?%22%3C%3E`{}%27#%22%3C%3E%60{}"},
        {"http://h/\xC3\xBC?\xC3\xBC#\xC3\xBC", "http://h/%C3%BC?%C3%BC#%C3%BC"},
        {"http://a#b c", "http://a/#b%20c"},
        {"http://a/b;c", "http://a/b;c"},
        {"http://A.B.C/%41", "http://a.b.c/%41"},
        // Backslashes count as slashes in http; missing or extra slashes are forgiven.
        {"http://a\\b\\c", "http://a/b/c"},
        {"http:a", "http://a/"},
        {"http:/a", "http://a/"},
        {"http:///a", "http://a/"},
        {"http:\\\\a", "http://a/"},
        {"http://a/b?c\\d", "http://a/b?c\\d"},
        // An empty query or fragment is still there.
        {"http://a/#", "http://a/#"},
        {"http://a/?", "http://a/?"},
        {"http://a?#", "http://a/?#"},
        {"http://a/b?c#d#e", "http://a/b?c#d#e"},
        // Surrounding controls and spaces go; tabs and line breaks go anywhere.
        {" \x01http://a/ ", "http://a/"},
        {"http://a/\tb\nc\r", "http://a/bc"},
        // Other schemes parse too, so that the policy can name them.
        {"foo://h/?'", "foo://h/?'"},
        {"FOO://H/%7e", "foo://H/%7e"},
        {"foo://h", "foo://h"},
        {"foo://h:80", "foo://h:80"},
        {"foo://[::1]", "foo://[::1]"},
        {"foo://%zz", "foo://%zz"},
        {"web+demo:/.//not-a-host/", "web+demo:/.//not-a-host/"},
        {"foo:", "foo:"},
        {"mailto:x", "mailto:x"},
        {"javascript:alert(1)", "javascript:alert(1)"},
        {"h+-.t:x", "h+-.t:x"},
        {"file:///x", "file:///x"},
        {"file://localhost/x", "file:///x"},
        {"file://C:/x/../..", "file:///C:/"},
        {"file:c:\\x", "file:///c:/x"},
        {"ftp://x:21/", "ftp://x/"},
    };
    for (const HrefCase& c : cases) {
        const Result<ParsedUrl> url = parse_url(c.input);
        ASSERT_TRUE(url.ok()) << c.input << ": " << url.error().message();
        EXPECT_EQ(url_href(*url), c.href) << c.input;
    }
}

struct FaultCase {
    const char* input;
    const char* description;
};

TEST(UrlParser, NamesTheFault) {
    const FaultCase cases[] = {
        {"", "relative URL without a base"},
        {"example.com", "relative URL without a base"},
        {"/path", "relative URL without a base"},
        {"1http://a", "relative URL without a base"},
        {"ht tp://a", "relative URL without a base"},
        {"http://", "empty host"},
        {"http://u@", "empty host"},
        {"http://u@/x", "empty host"},
        {"http://:80", "empty host"},
        {"http://a b", "invalid domain character"},
        {"http://a<b", "invalid domain character"},
        {"http://%zz", "invalid domain character"},
        {"http://a%00b", "invalid domain character"},
        {"http://a%2fb", "invalid domain character"},
        {"http://a%20b", "invalid domain character"},
        {"http://a\x7f", "invalid domain character"},
        {"foo://a b", "invalid domain character"},
        {"foo://a^b/", "invalid domain character"},
        {"file://a b/x", "invalid domain character"},
        {"http://1.2.3.256", "invalid IPv4 address"},
        {"http://1..2", "invalid IPv4 address"},
        {"http://foo.0x", "invalid IPv4 address"},
        {"http://a.1", "invalid IPv4 address"},
        {"http://09", "invalid IPv4 address"},
        {"http://0x100000000", "invalid IPv4 address"},
        {"http://4294967296", "invalid IPv4 address"},
        {"http://99999999999999999999999", "invalid IPv4 address"},
        {"http://256.0.0", "invalid IPv4 address"},
        {"http://0.0.65536", "invalid IPv4 address"},
        {"http://1.2.3.4.5", "invalid IPv4 address"},
        {"http://[::1", "invalid IPv6 address"},
        {"http://[::1]x", "invalid IPv6 address"},
        {"http://[1::2::3]", "invalid IPv6 address"},
        {"http://[1:2:3:4:5:6:7:8:9]", "invalid IPv6 address"},
        {"http://[1:2:3:4:5:6:7]", "invalid IPv6 address"},
        {"http://[::1.2.3]", "invalid IPv6 address"},
        {"http://[::1.2.3.04]", "invalid IPv6 address"},
        {"http://[1:2:3:4:5:6:7:1.2.3.4]", "invalid IPv6 address"},
        {"http://[00001::]", "invalid IPv6 address"},
        {"http://[:1]", "invalid IPv6 address"},
        {"http://[1:]", "invalid IPv6 address"},
        {"http://[g::]", "invalid IPv6 address"},
        {"http://[]", "invalid IPv6 address"},
        {"http://a:99999", "invalid port number"},
        {"http://a:65536", "invalid port number"},
        {"http://a:b", "invalid port number"},
        {"http://a: 80", "invalid port number"},
        {"http://a:+1", "invalid port number"},
        {"http://[::1]:x", "invalid port number"},
    };
    for (const FaultCase& c : cases) {
        const Result<ParsedUrl> url = parse_url(c.input);
        ASSERT_FALSE(url.ok()) << c.input << " gave " << url_href(*url);
        EXPECT_EQ(url.error().message(), c.description) << c.input;
    }
}

// A link resolved against the address that holds it, as a browser resolves it.
TEST(UrlParser, ResolvesAgainstABase) {
    const struct {
        const char* base;
        const char* input;
        const char* href;
    } cases[] = {
        // Paths: absolute, relative to the base's folder, climbing no higher than the root.
        {"http://h:8/a/b/c?q#f", "/x", "http://h:8/x"},
        {"http://h:8/a/b/c?q#f", "x", "http://h:8/a/b/x"},
        {"http://h:8/a/b/c?q#f", "../x", "http://h:8/a/x"},
        {"http://h:8/a/b/c?q#f", "../../../../x", "http://h:8/x"},
        {"http://h:8/a/b/c?q#f", "./", "http://h:8/a/b/"},
        {"http://h:8/a/b/c?q#f", "..", "http://h:8/a/"},
        {"http://h:8/a/b/c?q#f", "/./x/../y", "http://h:8/y"},
        {"http://h:8/a/b/c?q#f", "/%2e%2e/x", "http://h:8/x"},
        {"http://h:8/a/b/c?q#f", "x y?z", "http://h:8/a/b/x%20y?z"},
        {"http://h:8/a/b/c?q#f", ":23", "http://h:8/a/b/:23"},
        // Another authority: the scheme stays, the port is the scheme's unless written.
        {"http://h:8/a/b/c?q#f", "//host/x", "http://host/x"},
        {"http://h:8/a/b/c?q#f", "//o:443/x", "http://o:443/x"},
        {"http://h:8/a/b/c?q#f", "///x", "http://x/"},
        {"http://h:8/a/b/c?q#f", "//u:p@o/", "http://u:p@o/"},
        {"https://h/a", "//o", "https://o/"},
        // A query replaces the base's; a fragment keeps the query; nothing is the base itself.
        {"http://h:8/a/b/c?q#f", "?q2", "http://h:8/a/b/c?q2"},
        {"http://h:8/a/b/c?q#f", "?", "http://h:8/a/b/c?"},
        {"http://h:8/a/b/c?q#f", "#f2", "http://h:8/a/b/c?q#f2"},
        {"http://h:8/a/b/c?q#f", "#", "http://h:8/a/b/c?q#"},
        {"http://h:8/a/b/c?q#f", "", "http://h:8/a/b/c?q"},
        {"http://h:8/a/b/c?q#f", " \t", "http://h:8/a/b/c?q"},
        // Backslashes are slashes in special schemes.
        {"http://h:8/a/b/c?q#f", "\\x", "http://h:8/x"},
        {"http://h:8/a/b/c?q#f", "\\\\o\\x", "http://o/x"},
        {"http://h:8/a/b/c?q#f", "/\\o/x", "http://o/x"},
        {"http://h:8/a/b/c?q#f", "http:\\\\o", "http://o/"},
        // The base's scheme without "//" is relative; another scheme is absolute.
        {"http://h:8/a/b/c?q#f", "http:x", "http://h:8/a/b/x"},
        {"http://h:8/a/b/c?q#f", "http:/x", "http://h:8/x"},
        {"http://h:8/a/b/c?q#f", "http:", "http://h:8/a/b/c?q"},
        {"http://h:8/a/b/c?q#f", "https:x", "https://x/"},
        {"http://h:8/a/b/c?q#f", "ftp:x", "ftp://x/"},
        // Absolute addresses stand on their own.
        {"http://h:8/a/b/c?q#f", "https://o/x", "https://o/x"},
        {"http://h:8/a/b/c?q#f", "HTTP://O:80/x", "http://o/x"},
        {"http://h:8/a/b/c?q#f", "ftp://o/x", "ftp://o/x"},
        {"http://h:8/a/b/c?q#f", "file:///x", "file:///x"},
        {"http://h:8/a/b/c?q#f", "a:b", "a:b"},
        {"http://h:8/a/b/c?q#f", "1:x", "http://h:8/a/b/1:x"},
        // A backslash ends the authority before "@": the host is localhost, the rest is path.
        {"http://h:8/a/b/c?q#f", "http://localhost\\@other/", "http://localhost/@other/"},
        {"http://h:8/a/b/c?q#f", "//localhost\\@other/x", "http://localhost/@other/x"},
        {"http://h:8/a/b/c?q#f", "http://localhost:8\\@127.0.0.2:9/x", "http://localhost:8/@127.0.0.2:9/x"},
        {"http://h:8/a/b/c?q#f", "http://u@localhost\\@other/", "http://u@localhost/@other/"},
        // A base with user information passes it on to paths, not to a new authority.
        {"http://u:p@h/a/b", "c", "http://u:p@h/a/c"},
        {"http://u:p@h/a/b", "//o/c", "http://o/c"},
        // Non-special schemes: no backslash rule, an empty host and path are kept.
        {"sc://h/a/b", "\\x", "sc://h/a/\\x"},
        {"sc://h/a/b", "//o", "sc://o"},
        {"sc://%C3%B1", "?x", "sc://%C3%B1?x"},
        {"sc://%C3%B1", "..", "sc://%C3%B1/"},
        {"a:/", "x.html", "a:/x.html"},
        {"a://", "x.html", "a:///x.html"},
        {"a://b", "", "a://b"},
        // A base with an opaque path takes a fragment and nothing else.
        {"mailto:x@x.com", "#x", "mailto:x@x.com#x"},
        {"data:,", "#x", "data:,#x"},
        {"test:test?q", "#", "test:test?q#"},
        // File addresses: a drive letter stays unless another one is named.
        {"file:///test?test#test", "", "file:///test?test"},
        {"file:///test?test#test", "?x", "file:///test?x"},
        {"file:///test?test#test", "#x", "file:///test?test#x"},
        {"file:///test?test#test", "file:", "file:///test?test"},
        {"file:///tmp/mock/path", "test", "file:///tmp/mock/test"},
        {"file:///tmp/mock/path", "file:test", "file:///tmp/mock/test"},
        {"file:///tmp/mock/path", "C|/foo/bar", "file:///C:/foo/bar"},
        {"file:///tmp/mock/path", "//C|/foo/bar", "file:///C:/foo/bar"},
        {"file:///tmp/mock/path", "\\\\server\\file", "file://server/file"},
        {"file:///C:/a/b", "/", "file:///C:/"},
        {"file:///C:/a/b", "..\\..\\x", "file:///C:/x"},
        {"file:///C:/a/b", "//d:/..", "file:///d:/"},
        {"file:///C:/", "..", "file:///C:/"},
        {"file://host/path", "/c:/foo/bar", "file://host/c:/foo/bar"},
        {"file://host/dir/file", "C|", "file://host/C:"},
        {"http://www.example.com/test", "file:..", "file:///"},
    };
    for (const auto& c : cases) {
        const Result<ParsedUrl> base = parse_url(c.base);
        ASSERT_TRUE(base.ok()) << c.base << ": " << base.error().message();
        const Result<ParsedUrl> url = parse_url(c.input, *base);
        ASSERT_TRUE(url.ok()) << c.input << " against " << c.base << ": " << url.error().message();
        EXPECT_EQ(url_href(*url), c.href) << c.input << " against " << c.base;
    }
}

TEST(UrlParser, NamesTheFaultAgainstABase) {
    const struct {
        const char* base;
        const char* input;
        const char* description;
    } cases[] = {
        {"http://h/a", "//", "empty host"},
        {"http://h/a", "https:", "empty host"},
        {"http://h/a", "//u@", "empty host"},
        {"http://h/a", "//h:x/", "invalid port number"},
        {"http://h/a", "//a b/", "invalid domain character"},
        {"http://h/a", "http://1.2.3.4.5/", "invalid IPv4 address"},
        {"http://h/a", "\\\\[::1/", "invalid IPv6 address"},
        {"mailto:x@x.com", "x", "relative URL against a base with an opaque path"},
        {"mailto:x@x.com", "", "relative URL against a base with an opaque path"},
        {"about:blank", "?q", "relative URL against a base with an opaque path"},
    };
    for (const auto& c : cases) {
        const Result<ParsedUrl> base = parse_url(c.base);
        ASSERT_TRUE(base.ok()) << c.base;
        const Result<ParsedUrl> url = parse_url(c.input, *base);
        ASSERT_FALSE(url.ok()) << c.input << " gave " << url_href(*url);
        EXPECT_EQ(url.error().message(), c.description) << c.input;
    }
}

// A base changes nothing for an address that names its own scheme and host, apart from
// the scheme-relative forms above.
TEST(UrlParser, AnAbsoluteAddressIgnoresTheBase) {
    const Result<ParsedUrl> base = parse_url("https://base.example/a/b?q#f");
    ASSERT_TRUE(base.ok());
    for (const char* input : {"https://o.example/x?y#z", "http://u:p@[::1]:81/a/../b", "foo://h/p", "mailto:x",
                              "file:///C:/x", "ftp://x:21/"}) {
        const Result<ParsedUrl> alone = parse_url(input);
        const Result<ParsedUrl> against = parse_url(input, *base);
        ASSERT_TRUE(alone.ok() && against.ok()) << input;
        EXPECT_EQ(*against, *alone) << input;
    }
}

TEST(UrlParser, TellsAnOpaquePath) {
    EXPECT_TRUE(has_opaque_path(*parse_url("mailto:x")));
    EXPECT_TRUE(has_opaque_path(*parse_url("foo:")));
    EXPECT_FALSE(has_opaque_path(*parse_url("foo:/x")));
    EXPECT_FALSE(has_opaque_path(*parse_url("foo://h")));
    EXPECT_FALSE(has_opaque_path(*parse_url("web+demo:/.//not-a-host/")));
    EXPECT_FALSE(has_opaque_path(*parse_url("http://h")));
    EXPECT_FALSE(has_opaque_path(*parse_url("file:///x")));
}

// International host names come out in their ASCII form, as a browser gives them;
// rows marked "stricter" are refused here though a browser accepts them, because
// libidn2 cannot switch those checks off (see domain_to_ascii.cpp).
TEST(UrlParser, GivesInternationalHostsInTheirAsciiForm) {
    const struct {
        const char* input;
        const char* href;  // nullptr: refused with `fault`
        const char* fault;
    } cases[] = {
        // Mapped (lower case, full-width forms, ignored characters) and converted.
        {"https://b\xC3\xBC"
         "cher.example/results",
         "https://xn--bcher-kva.example/results", nullptr},
        {"https://B\xC3\x9C"
         "CHER.EXAMPLE/",
         "https://xn--bcher-kva.example/", nullptr},
        {"http://\xC3\x89"
         "COLE.fr",
         "http://xn--cole-9oa.fr/", nullptr},
        {"http://\xCE\x91\xCE\x92\xCE\x93.gr", "http://xn--mxacd.gr/", nullptr},
        {"http://%C3%BC.de", "http://xn--tda.de/", nullptr},
        {"http://fa\xC3\x9F.de", "http://xn--fa-hia.de/", nullptr},
        {"http://b\xC3\xBC"
         "cher\xEF\xBC\x8E"
         "example",
         "http://xn--bcher-kva.example/", nullptr},
        {"http://a\xE3\x80\x82"
         "b\xEF\xBD\xA1"
         "c",
         "http://a.b.c/", nullptr},
        {"http://\xEF\xBD\x81\xEF\xBD\x82.example", "http://ab.example/", nullptr},
        {"http://a\xC2\xAD"
         "b.example",
         "http://ab.example/", nullptr},
        {"http://\xD7\x90.com", "http://xn--4db.com/", nullptr},
        // Only the labels that need it are converted: a long ASCII label stays as it is.
        {"http://\xC3\xBC."
         "a123456789b123456789c123456789d123456789e123456789f123456789g1234",
         "http://xn--tda.a123456789b123456789c123456789d123456789e123456789f123456789g1234/", nullptr},
        // ASCII labels beginning with "xn--" must decode to an allowed label.
        {"http://xn--bcher-kva.example", "http://xn--bcher-kva.example/", nullptr},
        {"http://XN--BCHER-KVA.Example", "http://xn--bcher-kva.example/", nullptr},
        {"http://xn--", nullptr, "invalid international domain name"},
        {"http://XN--.example", nullptr, "invalid international domain name"},
        {"http://xn--a.example", nullptr, "invalid international domain name"},  // decodes to U+0080
        {"http://xn--bcher-kva-.example", nullptr, "invalid international domain name"},
        {"http://xn--abc-.example", nullptr, "invalid international domain name"},  // decodes to plain "abc"
        // Refused by the mapping and its checks.
        {"http://%FF.de", nullptr, "invalid international domain name"},
        {"http://\xEF\xBF\xBD.de", nullptr, "invalid international domain name"},
        {"http://a\xE2\x80\x8D"
         "b",
         nullptr, "invalid international domain name"},                      // joiner out of place
        {"http://a\xD7\x90", nullptr, "invalid international domain name"},  // left-to-right and Hebrew
        {"http://%C2%AD", nullptr, "invalid international domain name"},     // nothing left
        {"http://\xCC\x81"
         "a.example",
         nullptr, "invalid international domain name"},  // leading combining mark
        // Stricter: emoji and other symbols that IDNA2008 disallows, and hyphens.
        {"http://\xF0\x9F\x92\xA9.la", nullptr, "invalid international domain name"},
        {"http://xn--ls8h.la", nullptr, "invalid international domain name"},
        {"http://ab--\xC3\xBC.example", nullptr, "invalid international domain name"},
        {"http://-\xC3\xBC.example", nullptr, "invalid international domain name"},
        // The forbidden characters and the IPv4 forms apply to the ASCII form.
        {"http://\xEF\xBC\x91\xEF\xBC\x92\xEF\xBC\x97.\xEF\xBC\x90.\xEF\xBC\x90.\xEF\xBC\x91", "http://127.0.0.1/",
         nullptr},
        {"http://\xEF\xBC\x91\xEF\xBC\x92\xEF\xBC\x97\xEF\xBC\x8E\xEF\xBC\x91", "http://127.0.0.1/", nullptr},
        {"http://\xEF\xBC\x90\xEF\xBD\x98\xEF\xBC\x97\xEF\xBD\x86.1", "http://127.0.0.1/", nullptr},
        {"http://\xC3\xBC.1", nullptr, "invalid IPv4 address"},
        {"http://\xEF\xBC\x92\xEF\xBC\x95\xEF\xBC\x96.0.0.0", nullptr, "invalid IPv4 address"},
        {"http://a\xEF\xBC\x9C"
         "b",
         nullptr, "invalid domain character"},
        {"http://\xC3\xBC b", nullptr, "invalid domain character"},
        {"http://\xC3\xBC%00", nullptr, "invalid domain character"},
        // A file address's host is converted too; an opaque host stays escaped.
        {"file://\xEF\xBD\x8C\xEF\xBD\x8F\xEF\xBD\x83\xEF\xBD\x81\xEF\xBD\x8C\xEF\xBD\x88"
         "\xEF\xBD\x8F\xEF\xBD\x93\xEF\xBD\x94/x",
         "file:///x", nullptr},
        {"file://b\xC3\xBC"
         "cher/x",
         "file://xn--bcher-kva/x", nullptr},
        {"foo://b\xC3\xBC"
         "cher/",
         "foo://b%C3%BCcher/", nullptr},
    };
    for (const auto& c : cases) {
        const Result<ParsedUrl> url = parse_url(c.input);
        if (c.href) {
            ASSERT_TRUE(url.ok()) << c.input << ": " << url.error().message();
            EXPECT_EQ(url_href(*url), c.href) << c.input;
        } else {
            ASSERT_FALSE(url.ok()) << c.input << " gave " << url_href(*url);
            EXPECT_EQ(url.error().message(), c.fault) << c.input;
        }
    }
}

// The parts the network policy reads: host without port, credentials, and whether a
// query or fragment is there at all.
TEST(UrlParser, KeepsThePartsApart) {
    const Result<ParsedUrl> full = parse_url("HTTPS://User:Pw@Host.Example:8443/a/../b?q#f");
    ASSERT_TRUE(full.ok());
    EXPECT_EQ(*full, (ParsedUrl{"https", "User", "Pw", "host.example", 8443, "/b", "q", "f"}));

    const Result<ParsedUrl> bare = parse_url("http://:@[::1]");
    ASSERT_TRUE(bare.ok());
    EXPECT_EQ(*bare, (ParsedUrl{"http", "", "", "[::1]", std::nullopt, "/", std::nullopt, std::nullopt}));

    const Result<ParsedUrl> empties = parse_url("http://h?#");
    ASSERT_TRUE(empties.ok());
    EXPECT_EQ(empties->query, "");
    EXPECT_EQ(empties->fragment, "");

    const Result<ParsedUrl> opaque = parse_url("mailto:someone@example.com");
    ASSERT_TRUE(opaque.ok());
    EXPECT_EQ(opaque->host, std::nullopt);
    EXPECT_EQ(opaque->path, "someone@example.com");
}

}  // namespace
}  // namespace corvalite::net
