// The standard rules' addresses: RFC 3986 resolution, the normal form, same site.

#include <gtest/gtest.h>

#include "UrlNormalise.h"

using namespace plovik;

namespace {

struct ResolveCase {
    const char* pBase;
    const char* pRef;
    const char* pExpected;  // nullptr: not a link
};

TEST(LinkResolver, ResolvesByRfc3986IntoTheNormalForm)
{
    const char* const kPage = "http://host/dir/page.html?q=1#top";
    const ResolveCase cases[] = {
        {kPage, "a.html", "http://host/dir/a.html"},
        {kPage, "/x.html", "http://host/x.html"},
        {kPage, "a/../b/./", "http://host/dir/b/"},
        {kPage, "../../../up.html", "http://host/up.html"},
        {kPage, "sub/%2e%2E/x", "http://host/dir/sub/%2e%2E/x"},
        {kPage, "a.html#frag", "http://host/dir/a.html"},
        {kPage, "#only", "http://host/dir/page.html?q=1"},
        {kPage, "", "http://host/dir/page.html?q=1"},
        {kPage, "  \n\tnext.html \r\n", "http://host/dir/next.html"},
        {kPage, "?q=2", "http://host/dir/page.html?q=2"},
        {kPage, "//Other.ORG:8080/a/../B?X=%aa", "http://other.org:8080/B?X=%aa"},
        {kPage, "HTTP://HOST:80", "http://host/"},
        {kPage, "https://Host:443/S", "https://host/S"},
        {kPage, "https://host:80/", "https://host:80/"},
        {kPage, "a b\x01\x7f\xc3\xa9.html", "http://host/dir/a%20b%01%7F%C3%A9.html"},
        {kPage, "A%2fB.HTML?Key=Val", "http://host/dir/A%2fB.HTML?Key=Val"},
        {kPage, "mailto:me@host", nullptr},
        {kPage, "javascript:go()", nullptr},
        {kPage, "ftp://host/file", nullptr},
        {kPage, "data:text/html,x", nullptr},
        {kPage, "http://", nullptr},
        {kPage, "//a%7Fb/x", nullptr},
        {kPage, "//%34/x", "http://0.0.0.4/x"},
        {kPage, "//%31%32%37.1:8080", "http://127.0.0.1:8080/"},
        {kPage,
         "http://a\x7f"
         "b/",
         nullptr},
        {"https://h/dir", "x", "https://h/x"},
        {"https://h/dir/", "x", "https://h/dir/x"},
        {"not an address", "x", nullptr},
    };
    for (const ResolveCase& c : cases) {
        WebAddress address;
        const bool bLink = LinkResolver(c.pBase).Resolve(c.pRef, address);
        ASSERT_EQ(bLink, c.pExpected != nullptr) << c.pBase << " + " << c.pRef;
        if (bLink) {
            EXPECT_EQ(address.strUrl, c.pExpected) << c.pBase << " + " << c.pRef;
        }
    }
}

// The base is parsed once and kept: no resolution may leave its mark on the next.
TEST(LinkResolver, OneResolverGivesEachReferenceWhatAFreshOneWould)
{
    const char* const kBase = "http://host/dir/page.html?q=1";
    const LinkResolver resolver(kBase);
    ASSERT_TRUE(resolver.Valid());
    EXPECT_FALSE(LinkResolver("mailto:me@host").Valid());
    const char* const kRefs[] = {
        "//other:8080/x?y=2#f", "https://secure/", "../up.html", "?q=2", "mailto:me", "a.html", "#top", "/root"};
    for (int nRound = 0; nRound < 2; ++nRound) {
        for (const char* pRef : kRefs) {
            WebAddress shared, fresh;
            const bool bShared = resolver.Resolve(pRef, shared);
            ASSERT_EQ(bShared, LinkResolver(kBase).Resolve(pRef, fresh)) << pRef;
            EXPECT_EQ(shared.strUrl, fresh.strUrl) << pRef;
        }
    }
}

TEST(NormaliseAddress, TargetIsThePathAndQueryTheAddressWrites)
{
    const struct {
        const char* pUrl;
        const char* pNormal;
        const char* pTarget;
    } cases[] = {
        {"http://Host/c?", "http://host/c", "/c"},
        {"http://host/c?#top", "http://host/c", "/c"},
        {"http://host?q", "http://host/?q", "/?q"},
        {"https://host/a/../b?x=1&y", "https://host/b?x=1&y", "/b?x=1&y"},
    };
    for (const auto& c : cases) {
        WebAddress address;
        ASSERT_TRUE(NormaliseAddress(c.pUrl, address)) << c.pUrl;
        EXPECT_EQ(address.strUrl, c.pNormal) << c.pUrl;
        EXPECT_EQ(address.strTarget, c.pTarget) << c.pUrl;
        WebAddress again;
        ASSERT_TRUE(NormaliseAddress(address.strUrl, again)) << c.pUrl;
        EXPECT_EQ(again.strTarget, address.strTarget) << c.pUrl;
    }
}

// The address's parts agree with its text: the root and the target make the whole.
void ExpectConsistent(const WebAddress& a, const std::string& strCase)
{
    std::string strRoot = a.strScheme + "://" + a.strHost;
    if (a.nPort != (a.strScheme == "https" ? 443 : 80))
        strRoot += ":" + std::to_string(a.nPort);
    EXPECT_EQ(strRoot + a.strTarget, a.strUrl) << strCase;
    EXPECT_EQ(a.strTarget.compare(0, a.strPath.size(), a.strPath), 0) << strCase;
}

// RFC 3986's own examples (fragments dropped by the normal form), where browsers
// read them alike, and the references browsers read otherwise.
TEST(LinkResolver, ResolvesAsBrowsersDo)
{
    const char* const kBase = "http://a/b/c/d;p?q";
    const ResolveCase cases[] = {
        {kBase, "g:h", nullptr},
        {kBase, "g", "http://a/b/c/g"},
        {kBase, "./g", "http://a/b/c/g"},
        {kBase, "g/", "http://a/b/c/g/"},
        {kBase, "/g", "http://a/g"},
        {kBase, "//g", "http://g/"},
        {kBase, "?y", "http://a/b/c/d;p?y"},
        {kBase, "g?y", "http://a/b/c/g?y"},
        {kBase, "#s", "http://a/b/c/d;p?q"},
        {kBase, "g#s", "http://a/b/c/g"},
        {kBase, "g?y#s", "http://a/b/c/g?y"},
        {kBase, ";x", "http://a/b/c/;x"},
        {kBase, "g;x", "http://a/b/c/g;x"},
        {kBase, "g;x?y#s", "http://a/b/c/g;x?y"},
        {kBase, "", "http://a/b/c/d;p?q"},
        {kBase, ".", "http://a/b/c/"},
        {kBase, "./", "http://a/b/c/"},
        {kBase, "..", "http://a/b/"},
        {kBase, "../", "http://a/b/"},
        {kBase, "../g", "http://a/b/g"},
        {kBase, "../..", "http://a/"},
        {kBase, "../../", "http://a/"},
        {kBase, "../../g", "http://a/g"},
        {kBase, "../../../g", "http://a/g"},
        {kBase, "../../../../g", "http://a/g"},
        {kBase, "/./g", "http://a/g"},
        {kBase, "/../g", "http://a/g"},
        {kBase, "g.", "http://a/b/c/g."},
        {kBase, ".g", "http://a/b/c/.g"},
        {kBase, "g..", "http://a/b/c/g.."},
        {kBase, "..g", "http://a/b/c/..g"},
        {kBase, "./../g", "http://a/b/g"},
        {kBase, "./g/.", "http://a/b/c/g/"},
        {kBase, "g/./h", "http://a/b/c/g/h"},
        {kBase, "g/../h", "http://a/b/c/h"},
        {kBase, "g;x=1/./y", "http://a/b/c/g;x=1/y"},
        {kBase, "g;x=1/../y", "http://a/b/c/y"},
        {kBase, "g?y/./x", "http://a/b/c/g?y/./x"},
        {kBase, "g?y/../x", "http://a/b/c/g?y/../x"},
        {kBase, "g#s/./x", "http://a/b/c/g"},
        {kBase, "g#s/../x", "http://a/b/c/g"},
        // The page's own scheme without "//" keeps the page's host.
        {kBase, "http:g", "http://a/b/c/g"},
        {kBase, "http:/host/x", "http://a/host/x"},
        {kBase, "HTTP:/host/x", "http://a/host/x"},
        {kBase, "http:", "http://a/b/c/d;p?q"},
        {kBase, "http:?z", "http://a/b/c/d;p?z"},
        {"https://a/b", "https:g", "https://a/g"},
        // Another scheme, or slashes after none, name a host.
        {kBase, "https:/host/x", "https://host/x"},
        {kBase, "///host/x", "http://host/x"},
        {kBase, "http://host/x", "http://host/x"},
        // An empty query is none.
        {kBase, "?", "http://a/b/c/d;p"},
        {kBase, "g?#s", "http://a/b/c/g"},
    };
    for (const ResolveCase& c : cases) {
        WebAddress address;
        const bool bLink = LinkResolver(c.pBase).Resolve(c.pRef, address);
        ASSERT_EQ(bLink, c.pExpected != nullptr) << c.pRef;
        if (bLink) {
            EXPECT_EQ(address.strUrl, c.pExpected) << c.pRef;
            ExpectConsistent(address, c.pRef);
        }
    }
}

// No user name or password; a host in printable ASCII only, so that each site has one
// spelling on every platform.
TEST(NormaliseAddress, DropsUserNamesAndRefusesHostsBeyondAscii)
{
    struct Case {
        const char* pUrl;
        const char* pExpected;  // nullptr: no address
    };
    const Case cases[] = {
        {"http://user:pass@Host/x", "http://host/x"},
        {"http://@host/x", "http://host/x"},
        {"http://:@host/x", "http://host/x"},
        {"http://127.0.0.1:18080@127.0.0.2:18080/at", "http://127.0.0.2:18080/at"},
        {"http://xn--t-9fa.fr/", "http://xn--t-9fa.fr/"},
        {"http://%7Ftp", nullptr},
        {"http://\x7ftp/", nullptr},
        {"http://\xc3\xa9t\xc3\xa9.fr/", nullptr},
        {"http://%C3%A9t%C3%A9.fr/", nullptr},
        {"http://h/a?", "http://h/a"},
    };
    for (const Case& c : cases) {
        WebAddress address;
        const bool bOk = NormaliseAddress(c.pUrl, address);
        ASSERT_EQ(bOk, c.pExpected != nullptr) << c.pUrl;
        if (bOk) {
            EXPECT_EQ(address.strUrl, c.pExpected) << c.pUrl;
            ExpectConsistent(address, c.pUrl);
        }
    }
}

TEST(SameSite, IsHostAndPortWithHttpAndHttpsDefaultsAlike)
{
    struct Case {
        const char* pA;
        const char* pB;
        bool bSame;
    };
    const Case cases[] = {
        {"http://host/", "http://HOST/x", true},        {"http://host/", "https://host/", true},
        {"http://host:80/", "https://host:443/", true}, {"http://host:8080/", "https://host:8080/", true},
        {"http://host/", "http://host:8080/", false},   {"http://host/", "https://host:80/", false},
        {"http://host/", "http://www.host/", false},    {"http://host:443/", "https://host/", false},
    };
    for (const Case& c : cases) {
        WebAddress a, b;
        ASSERT_TRUE(NormaliseAddress(c.pA, a) && NormaliseAddress(c.pB, b)) << c.pA << " " << c.pB;
        EXPECT_EQ(SameSite(a, b), c.bSame) << c.pA << " " << c.pB;
    }
}

}  // namespace
