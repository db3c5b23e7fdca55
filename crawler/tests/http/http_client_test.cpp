// The HTTP layer: address parsing, statuses, the body's pieces, redirects and the
// limits that keep a hostile server from hanging or flooding the crawl.

#include <gtest/gtest.h>

#include "LoopbackServer.h"

using namespace plovik;
using namespace plovik_test;

namespace {

struct ParseCase {
    const char* pUrl;
    bool bOk;
    const char* pHost;
    long nPort;
    const char* pObject;
};

TEST(ParseHttpAddress, TakesHttpAddressesApart)
{
    const ParseCase cases[] = {
        {"http://host/dir/", true, "host", 80, "/dir/"},
        {"http://host", true, "host", 80, "/"},
        {"http://host:8080/dir/a.html?x=1#f", true, "host", 8080, "/dir/a.html?x=1#f"},
        {"http://host/dir/#top", true, "host", 80, "/dir/#top"},
        {"http://host/a b.html\r", true, "host", 80, "/a b.html\r"},
        {"http://user:pw@host/a", true, "host", 80, "/a"},
        {"http://127.0.0.1:18080@127.0.0.2:18080/at", true, "127.0.0.2", 18080, "/at"},
        {"http://a@b@host:81/", true, "host", 81, "/"},
        {"http://xn--t-9fa.fr/", true, "xn--t-9fa.fr", 80, "/"},
        {"http://%7Ftp/", false, "", 0, ""},
        {"http://\xc3\xa9t\xc3\xa9.fr/", false, "", 0, ""},
        {"http://%C3%A9t%C3%A9.fr/", false, "", 0, ""},
        {"http://Host.Example/A/../b", true, "Host.Example", 80, "/A/../b"},
        {"HTTP://host/", true, "host", 80, "/"},
        {"http://[::1]:8080/a", true, "[::1]", 8080, "/a"},
        {"http://ho st/", false, "", 0, ""},
        {"https://host/", false, "", 0, ""},
        {"ftp://host/", false, "", 0, ""},
        {"host/dir/", false, "", 0, ""},
        {"", false, "", 0, ""},
        {"http://", false, "", 0, ""},
        {"http:///path", false, "", 0, ""},
    };
    for (const ParseCase& c : cases) {
        HttpAddress a;
        ASSERT_EQ(ParseHttpAddress(c.pUrl, a), c.bOk) << c.pUrl;
        if (!c.bOk)
            continue;
        EXPECT_EQ(a.strHost, c.pHost) << c.pUrl;
        EXPECT_EQ(a.nPort, c.nPort) << c.pUrl;
        EXPECT_EQ(a.strObject, c.pObject) << c.pUrl;
    }
}

TEST(HttpGet, StatusesOtherThan200GiveNoBody)
{
    LoopbackServer server;
    server.Page("/gone", "<a href=\"x\">x</a>", 404);
    server.Page("/broken", "oops", 500);
    server.Raw().Get("/moved", [](const httplib::Request&, httplib::Response& res) { res.status = 301; });
    struct Case {
        const char* pPath;
        std::int32_t nStatus;
    };
    for (const Case& c : {Case{"/gone", 404}, Case{"/broken", 500}, Case{"/moved", 301}, Case{"/nothing", 404}}) {
        const HttpResult r = HttpGet(server.Url(c.pPath), TestHttpOptions(), nullptr);
        EXPECT_EQ(r.nStatus, c.nStatus) << c.pPath;
        EXPECT_FALSE(r.bBodyRead) << c.pPath;
        EXPECT_TRUE(r.strText.empty()) << c.pPath;
        EXPECT_EQ(r.strError, "") << c.pPath;  // an answer, not a failure
    }
}

// The request goes out for the path as the link wrote it: dot segments stay,
// and blanks or a trailing carriage return do not make the address unusable.
TEST(HttpGet, RequestsThePathAsWritten)
{
    LoopbackServer server;
    server.Page("/a b.html", "spaced");
    const HttpResult spaced = HttpGet(server.Url("/a b.html"), TestHttpOptions(), nullptr);
    EXPECT_EQ(spaced.nStatus, 200);
    EXPECT_EQ(spaced.strText, "spaced");
    const HttpResult dotted = HttpGet(server.Url("/dir/../x.html"), TestHttpOptions(), nullptr);
    EXPECT_EQ(dotted.nStatus, 404);
    const HttpResult trailing = HttpGet(server.Url("/y.html\r"), TestHttpOptions(), nullptr);
    EXPECT_EQ(trailing.nStatus, 404);
    const std::vector<std::string> paths = server.RequestedPaths();
    ASSERT_EQ(paths.size(), 3u);
#ifdef _WIN32
    // WinINet resolves dot segments of a request's object itself.
    EXPECT_EQ(paths[1], "/x.html");
#else
    EXPECT_EQ(paths[1], "/dir/../x.html");
#endif
    EXPECT_EQ(paths[2], "/y.html\r");
}

TEST(HttpGet, FollowsRedirectsToTheFinalStatus)
{
    LoopbackServer server;
    server.Redirect("/old", "/new", 301);
    server.Redirect("/temp", "/old", 302);
    server.Page("/new", "moved here");
    const HttpResult r = HttpGet(server.Url("/temp"), TestHttpOptions(), nullptr);
    EXPECT_EQ(r.nStatus, 200);
    EXPECT_EQ(r.strText, "moved here");
}

TEST(HttpGet, FinalAddressIsTheLastOneRequested)
{
    LoopbackServer server;
    server.Redirect("/a", "/b", 302);
    server.Redirect("/b", "sub/c.html?q=1", 301);
    server.Page("/sub/c.html", "here");
    server.Page("/plain", "no redirect");
    struct Case {
        const char* pPath;
        const char* pFinal;
    };
    for (const Case& c : {Case{"/a", "/sub/c.html?q=1"}, Case{"/plain", "/plain"}}) {
        const HttpResult r = HttpGet(server.Url(c.pPath), TestHttpOptions(), nullptr);
        EXPECT_EQ(r.nStatus, 200) << c.pPath;
        EXPECT_EQ(r.strFinalUrl, server.Url(c.pFinal)) << c.pPath;
    }
}

// Ten hops are followed; the eleventh redirect is the result.
TEST(HttpGet, RedirectHopsAreLimited)
{
    LoopbackServer server;
    for (int i = 0; i < 11; ++i)
        server.Redirect("/r" + std::to_string(i), "/r" + std::to_string(i + 1));
    server.Page("/r11", "reached");
    struct Case {
        int nFirst;
        std::int32_t nStatus;
        const char* pFinal;
    };
    for (const Case& c : {Case{1, 200, "/r11"}, Case{0, 301, "/r10"}}) {
        const std::string strStart = "/r" + std::to_string(c.nFirst);
        const HttpResult r = HttpGet(server.Url(strStart), TestHttpOptions(), nullptr);
        EXPECT_EQ(r.nStatus, c.nStatus) << strStart;
        EXPECT_EQ(r.strFinalUrl, server.Url(c.pFinal)) << strStart;
        EXPECT_EQ(r.bBodyRead, c.nStatus == 200) << strStart;
    }
    EXPECT_EQ(server.RequestCount(), 11 + 11);
}

TEST(HttpGet, RedirectsToOtherSchemesAreRefused)
{
    LoopbackServer server;
    server.Redirect("/file", "file:///etc/passwd");
    server.Redirect("/ftp", "ftp://127.0.0.1/");
    for (const char* p : {"/file", "/ftp"}) {
        const HttpResult r = HttpGet(server.Url(p), TestHttpOptions(), nullptr);
        EXPECT_EQ(r.nStatus, 301) << p;
        EXPECT_FALSE(r.bBodyRead) << p;
    }
}

// A chain that cannot end in a page says why; the status is the last one received.
TEST(HttpGet, FailedRedirectChainsSayWhy)
{
    LoopbackServer server;
    server.Redirect("/loop", "/loop");
    server.Redirect("/file", "file:///etc/passwd", 302);
    server.Redirect("/ftp", "ftp://127.0.0.1/", 302);
    server.Redirect("/script", "javascript:go()", 302);
    server.Redirect("/to-stall", "/stall", 303);
    server.SlowPage("/stall", "late", std::chrono::seconds(10));
    struct Case {
        const char* pPath;
        std::int32_t nStatus;
        std::string strReason;
    };
    const Case cases[] = {
        {"/loop", 301, "more than 10 redirects"},
        {"/file", 302, "file:"},
        {"/ftp", 302, "ftp://127.0.0.1/"},
        {"/script", 302, "javascript:go()"},
        {"/to-stall", 303, "redirect to " + server.Url("/stall") + " failed: "},
    };
    for (const Case& c : cases) {
        const HttpResult r = HttpGet(server.Url(c.pPath), TestHttpOptions(), nullptr);
        EXPECT_EQ(r.nStatus, c.nStatus) << c.pPath;
        EXPECT_FALSE(r.bBodyRead) << c.pPath;
        EXPECT_NE(r.strError.find(c.strReason), std::string::npos) << c.pPath << ": " << r.strError;
        EXPECT_EQ(r.strOffSiteTarget, "") << c.pPath;
    }
}

// Another host or port is another site: its redirect is the result, and where it
// pointed is reported. Nothing is sent there.
TEST(HttpGet, RedirectsStayOnTheSite)
{
    LoopbackServer server, other;
    std::string strClosed;
    {
        LoopbackServer gone;
        strClosed = gone.Url("/closed");
    }
    other.Page("/x", "elsewhere");
    server.Page("/here", "here");
    server.Redirect("/away", other.Url("/x"), 302);
    server.Redirect("/closed", strClosed, 307);
    server.Redirect("/localhost", "http://localhost:" + std::to_string(server.Port()) + "/here", 301);
    server.Redirect("/same", "http://127.0.0.1:" + std::to_string(server.Port()) + "/here", 302);
    struct Case {
        const char* pPath;
        std::int32_t nStatus;
        std::string strTarget;
    };
    const Case cases[] = {
        {"/away", 302, other.Url("/x")},
        {"/closed", 307, strClosed},
        {"/localhost", 301, "http://localhost:" + std::to_string(server.Port()) + "/here"},
        {"/same", 200, ""},
    };
    for (const Case& c : cases) {
        const HttpResult r = HttpGet(server.Url(c.pPath), TestHttpOptions(), nullptr);
        EXPECT_EQ(r.nStatus, c.nStatus) << c.pPath;
        EXPECT_EQ(r.strOffSiteTarget, c.strTarget) << c.pPath;
        EXPECT_EQ(r.strError, "") << c.pPath;
        EXPECT_EQ(r.bBodyRead, c.nStatus == 200) << c.pPath;
    }
    EXPECT_EQ(other.RequestCount(), 0);
}

TEST(HttpGet, UserNameAndPasswordAreNeverSent)
{
    LoopbackServer server;
    const std::string strAuthority = "127.0.0.1:" + std::to_string(server.Port());
    server.Page("/in", "in");
    server.Redirect("/hop", "http://who:secret@" + strAuthority + "/in", 302);
    for (const std::string& strUrl :
         {"http://who:secret@" + strAuthority + "/in", "http://@" + strAuthority + "/in", server.Url("/hop")}) {
        const HttpResult r = HttpGet(strUrl, TestHttpOptions(), nullptr);
        EXPECT_EQ(r.nStatus, 200) << strUrl;
        EXPECT_EQ(r.strFinalUrl.find("secret"), std::string::npos) << r.strFinalUrl;
    }
    for (const SeenRequest& seen : server.Requests())
        EXPECT_EQ(seen.headers.count("Authorization"), 0u) << seen.strPath;
    EXPECT_EQ(server.RequestCount(), 4);
}

// What RFC 9309 lets a crawler read of a robots.txt, and no more.
TEST(HttpGet, BodyCutAtTheCapWhenAsked)
{
    LoopbackServer server;
    server.Page("/big", std::string(5000, 'x'), 200, "text/plain");
    HttpOptions options = TestHttpOptions();
    options.nMaxBodyBytes = 3000;
    const HttpResult failed = HttpGet(server.Url("/big"), options, nullptr);
    EXPECT_FALSE(failed.bBodyRead);
    options.bCutBodyAtCap = true;
    const HttpResult cut = HttpGet(server.Url("/big"), options, nullptr);
    EXPECT_TRUE(cut.bBodyRead);
    EXPECT_EQ(cut.strError, "");
    EXPECT_EQ(cut.strText, std::string(3000, 'x'));
}

TEST(HttpGet, ZeroBytesEndTheirKilobytePiece)
{
    // Piece 1: "a" x 10, zero, then junk up to 1024. Piece 2: "b" x 1024.
    // Piece 3: zero at its very start. Piece 4: "tail".
    std::string body = std::string(10, 'a') + '\0' + std::string(1013, 'j');
    body += std::string(1024, 'b');
    body += '\0' + std::string(1023, 'k');
    body += "tail";
    LoopbackServer server;
    // Sent in awkward slices, so libcurl's deliveries do not follow the pieces.
    server.Raw().Get("/", [&](const httplib::Request&, httplib::Response& res) {
        res.set_chunked_content_provider("text/html", [&](size_t nOffset, httplib::DataSink& sink) {
            if (nOffset >= body.size()) {
                sink.done();
                return true;
            }
            const std::size_t n = std::min<std::size_t>(333, body.size() - nOffset);
            sink.write(body.data() + nOffset, n);
            return true;
        });
    });
    const HttpResult r = HttpGet(server.Url("/"), TestHttpOptions(), nullptr);
    EXPECT_EQ(r.nStatus, 200);
    ASSERT_TRUE(r.bBodyRead);
    EXPECT_EQ(r.strText, std::string(10, 'a') + std::string(1024, 'b') + "tail");
    // Read whole, the body is every byte as sent.
    HttpOptions whole = TestHttpOptions();
    whole.bWholeBody = true;
    const HttpResult w = HttpGet(server.Url("/"), whole, nullptr);
    ASSERT_TRUE(w.bBodyRead);
    EXPECT_EQ(w.strText, body);
}

TEST(HttpGet, RefusedConnectionGivesMinusOne)
{
    std::string strUrl;
    {
        LoopbackServer gone;
        strUrl = gone.Url("/");
    }
    const HttpResult r = HttpGet(strUrl, TestHttpOptions(), nullptr);
    EXPECT_EQ(r.nStatus, -1);
    EXPECT_NE(r.strError.find("onnect"), std::string::npos) << r.strError;
}

TEST(HttpGet, ServerThatNeverAnswersTimesOut)
{
    LoopbackServer server;
    server.Raw().Get("/", [&](const httplib::Request&, httplib::Response& res) {
        server.Stall(std::chrono::seconds(30));
        res.set_content("late", "text/html");
    });
    HttpOptions o = TestHttpOptions();
    o.nStallTimeoutSec = 1;
    const auto start = std::chrono::steady_clock::now();
    const HttpResult r = HttpGet(server.Url("/"), o, nullptr);
    EXPECT_EQ(r.nStatus, -1);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
#ifdef _WIN32
    // WinINet's own message, which Windows words in the user's language.
    EXPECT_FALSE(r.strError.empty());
#else
    EXPECT_NE(r.strError.find("Operation too slow"), std::string::npos) << r.strError;
#endif
}

TEST(HttpGet, StallMidBodyKeepsTheStatusAndDropsTheText)
{
    LoopbackServer server;
    server.Raw().Get("/", [&](const httplib::Request&, httplib::Response& res) {
        res.set_chunked_content_provider("text/html", [&](size_t nOffset, httplib::DataSink& sink) {
            if (nOffset == 0) {
                const std::string part = "<a href=\"/x\">x</a>";
                sink.write(part.data(), part.size());
                return true;
            }
            server.Stall(std::chrono::seconds(30));
            return false;
        });
    });
    HttpOptions o = TestHttpOptions();
    o.nStallTimeoutSec = 1;
    const auto start = std::chrono::steady_clock::now();
    const HttpResult r = HttpGet(server.Url("/"), o, nullptr);
    // libcurl measures the speed over its last few seconds, so a stall after a burst
    // is seen some seconds later than the stall time.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(15));
    EXPECT_EQ(r.nStatus, 200);
    EXPECT_FALSE(r.bBodyRead);
    EXPECT_TRUE(r.strText.empty());
}

TEST(HttpGet, EndlessBodyStopsAtTheCap)
{
    LoopbackServer server;
    // Far beyond the cap, yet with an end: WinINet reads what is left of an abandoned
    // body while the server keeps up with it, so a truly endless one never lets go.
    const std::size_t nServedBytes = 16u * 1024u * 1024u;
    server.Raw().Get("/", [&](const httplib::Request&, httplib::Response& res) {
        res.set_chunked_content_provider("text/html", [&](size_t nOffset, httplib::DataSink& sink) {
            static const std::string block(64 * 1024, 'x');
            if (nOffset >= nServedBytes) {
                sink.done();
                return true;
            }
            return !server.Closing() && sink.write(block.data(), block.size());
        });
    });
    HttpOptions o = TestHttpOptions();
    o.nMaxBodyBytes = 1024 * 1024;
    const HttpResult r = HttpGet(server.Url("/"), o, nullptr);
    EXPECT_EQ(r.nStatus, 200);
    EXPECT_FALSE(r.bBodyRead);
    EXPECT_TRUE(r.strText.empty());
    EXPECT_EQ(r.strError, "body larger than 1048576 bytes");
}

TEST(HttpGet, BodyUpToTheCapIsRead)
{
    LoopbackServer server;
    server.Page("/", std::string(4096, 'y'));
    HttpOptions o = TestHttpOptions();
    o.nMaxBodyBytes = 4096;
    const HttpResult r = HttpGet(server.Url("/"), o, nullptr);
    EXPECT_TRUE(r.bBodyRead);
    EXPECT_EQ(r.strText.size(), 4096u);
    EXPECT_EQ(r.strError, "");
}

TEST(HttpGet, StopRequestInterruptsTheTransfer)
{
    LoopbackServer server;
    server.Raw().Get("/", [&](const httplib::Request&, httplib::Response& res) {
        server.Stall(std::chrono::seconds(30));
        res.set_content("late", "text/html");
    });
    std::atomic<bool> bStop{true};
    HttpOptions o = TestHttpOptions();
    o.nStallTimeoutSec = 60;
    const auto start = std::chrono::steady_clock::now();
    const HttpResult r = HttpGet(server.Url("/"), o, &bStop);
    EXPECT_EQ(r.nStatus, -1);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

}  // namespace
