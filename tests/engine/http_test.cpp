/*
 * Runs the HTTP client against real servers on loopback and checks replies, failures, redirects,
 * size limits and callbacks. The fixture starts a server with fixed routes, and some tests add
 * routes or a second server. A request is only started by the call; it finishes while the test
 * steps the Loop, so each test steps frames before it looks at a reply. Server handlers run on
 * other threads, which is why the values they share with a test are mostly atomic. The remaining
 * tests check redirect rules and query building without a server.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "engine/core/loop.h"
#include "engine/core/scene.h"
#include "engine/io/http.h"
#include "engine/serve_thread.h"
#include "engine/step_loop.h"
#include "log_capture.h"

namespace eng {
namespace {

using namespace std::chrono_literals;

// A web server on loopback in the test process, answering the cases below.
class HttpTest : public ::testing::Test {
  protected:
    // Routes are set before the server starts, and the client starts last. A fatal failure in here
    // makes gtest skip the test body.
    void SetUp() override {
        server_.Get("/hello", [](const httplib::Request& req, httplib::Response& res) {
            res.set_header("X-Answer", "42");
            res.set_content("hi " + req.get_param_value("name"), "text/plain");
        });
        // Sends back the content type and the raw body, so a test sees exactly what was encoded.
        server_.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.get_header_value("Content-Type") + "\n" + req.body, "text/plain");
        });
        // Writes one line per part as name|filename|type|content; a plain field shows up with the
        // middle two empty.
        server_.Post("/upload", [](const httplib::Request& req, httplib::Response& res) {
            std::string out;
            for (const auto& [name, file] : req.files) {
                out += name + "|" + file.filename + "|" + file.content_type + "|" + file.content + "\n";
            }
            res.set_content(out, "text/plain");
        });
        server_.Get("/moved", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("/hello?name=r");
        });
        server_.Get("/to-file", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("file:///etc/passwd");
        });
        server_.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("no such page", "text/plain");
        });
        // Holds the reply for up to 500 * 10 ms = 5 s, but looks at stopping_ between naps so that
        // the server can stop early.
        server_.Get("/stall", [this](const httplib::Request&, httplib::Response& res) {
            for (int i = 0; i < 500 && !stopping_; ++i) std::this_thread::sleep_for(10ms);
            res.set_content("late", "text/plain");
        });
        port_ = server_.Start();
        ASSERT_GT(port_, 0);
        Http::Init();
    }
    // The client goes first, so no transfer is left when the server stops. stopping_ has to be set
    // before Stop, or a handler still in /stall would keep its thread busy for the rest of its
    // wait.
    void TearDown() override {
        Http::Shutdown();
        stopping_ = true;
        server_.Stop();
        Loop::ClearHooks();
    }
    // The path must begin with a slash, as it directly follows the port.
    [[nodiscard]] std::string Url(std::string_view path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
    }
    // Runs frames until the request is done; fails after a few seconds.
    static void RunUntilDone(const HttpHandle& r) {
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (!r->done() && std::chrono::steady_clock::now() < deadline) {
            Loop::Step();
            std::this_thread::sleep_for(1ms);
        }
        // A failed ASSERT leaves only this helper; the calling test goes on with its next line.
        ASSERT_TRUE(r->done()) << r->url();
    }

    mj_test::LoopbackServer server_;
    std::atomic<bool> stopping_{false};
    int port_ = 0;
};

TEST_F(HttpTest, GetFollowsRedirectsAndReportsHeaders) {
    // The name holds a space, & and =, which would split the query if they were not encoded; the
    // server has to get it back unchanged.
    auto r = Http::Get(Http::WithQuery(Url("/hello"), {{"name", "麻 将&=?"}}));
    EXPECT_FALSE(r->done());  // never finished inside the call
    RunUntilDone(r);
    EXPECT_EQ(r->error(), std::nullopt);
    EXPECT_EQ(r->status(), 200);
    EXPECT_EQ(r->body(), "hi 麻 将&=?");
    // The server sent X-Answer, so the lookup ignores case.
    EXPECT_EQ(r->header("x-answer"), "42");

    auto moved = Http::Get(Url("/moved"));
    RunUntilDone(moved);
    EXPECT_EQ(moved->status(), 200);
    EXPECT_EQ(moved->body(), "hi r");
    EXPECT_EQ(moved->header("Location"), std::nullopt);  // the last reply's headers only

    auto missing = Http::Get(Url("/missing"));
    RunUntilDone(missing);
    // A 404 counts as an error, yet the body of the reply stays readable.
    EXPECT_EQ(missing->error(), "HTTP 404");
    EXPECT_EQ(missing->body(), "no such page");
}

TEST_F(HttpTest, FormFieldsArriveInTheGivenOrder) {
    auto r =
        Http::PostForm(Url("/echo"), {{"uid", "7"}, {"arr0", "a b"}, {"chk", "x&y=z"}, {"nick", "张三"}});
    RunUntilDone(r);
    ASSERT_EQ(r->error(), std::nullopt);
    // The order is the caller's, not alphabetical, which would put arr0 first. A space becomes %20
    // rather than +, and a Chinese character is encoded byte by byte.
    EXPECT_EQ(r->body(),
              "application/x-www-form-urlencoded\n"
              "uid=7&arr0=a%20b&chk=x%26y%3Dz&nick=%E5%BC%A0%E4%B8%89");
}

TEST_F(HttpTest, MultipartCarriesFieldsAndAFile) {
    // The NUL and the 0xff byte show that the file travels as binary; the length 10 keeps the
    // bytes from the NUL on.
    const std::string png("\x89PNG\r\n\x1a\n\0\xff", 10);
    auto r = Http::PostMultipart(Url("/upload"), {{"uid", "12"}, {"pwdmd5", "abc"}},
                                 {"pic", "mypic", "image/png", png});
    RunUntilDone(r);
    ASSERT_EQ(r->error(), std::nullopt);
    // Each part is searched for on its own, so the order in which the server lists them does not
    // matter.
    EXPECT_NE(r->body().find("uid|||12\n"), std::string::npos);
    EXPECT_NE(r->body().find("pwdmd5|||abc\n"), std::string::npos);
    EXPECT_NE(r->body().find("pic|mypic|image/png|" + png + "\n"), std::string::npos);
}

TEST_F(HttpTest, FailuresAreReportedNotThrown) {
    HttpOptions quick;
    // Far shorter than the 5 s that /stall can take, so the client's limit ends this request.
    quick.timeLimit = 300ms;
    auto stalled = Http::Get(Url("/stall"), quick);
    auto refused = Http::Get("http://127.0.0.1:1/");
    auto bounced = Http::Get(Url("/to-file"));
    RunUntilDone(stalled);
    RunUntilDone(refused);
    RunUntilDone(bounced);
    ASSERT_TRUE(stalled->error());
    // The first letter is left out so that either case matches; the same goes for "onnect" below.
    EXPECT_NE(stalled->error()->find("imed out"), std::string::npos) << *stalled->error();
    EXPECT_EQ(stalled->status(), 0);
    ASSERT_TRUE(refused->error());
    EXPECT_NE(refused->error()->find("onnect"), std::string::npos) << *refused->error();
    ASSERT_TRUE(bounced->error());  // a redirect may not lead off the web

    test::LogCapture log;
    // These are refused inside Get: the handle comes back already done, and each refusal writes
    // one log line. The last address has no scheme at all.
    for (const char* url : {"ftp://127.0.0.1/x", "file:///etc/passwd", "gopher://x", "127.0.0.1/hello"}) {
        auto r = Http::Get(url);
        EXPECT_TRUE(r->done()) << url;
        EXPECT_EQ(r->error(), "refused: only http and https addresses");
    }
    EXPECT_EQ(log.Count("Http.Start refused"), 4u);
    EXPECT_EQ(Http::Running(), 0u);
}

// A second host, as a redirect may point to: it counts what reaches it.
TEST_F(HttpTest, AFormPostIsNeverRedirectedToAnotherHost) {
    mj_test::LoopbackServer other;
    std::atomic<int> posts{0}, gets{0};
    std::string received;
    other.Post("/take", [&](const httplib::Request& req, httplib::Response& res) {
        received = req.body;
        ++posts;
        res.set_content("taken", "text/plain");
    });
    other.Get("/take", [&](const httplib::Request&, httplib::Response& res) {
        ++gets;
        res.set_content("here", "text/plain");
    });
    const int otherPort = other.Start();
    ASSERT_GT(otherPort, 0);
    // Same address but another port, so this also shows that the port is part of what makes a
    // host.
    const std::string elsewhere = "http://127.0.0.1:" + std::to_string(otherPort) + "/take";
    // After 301, 302 or 303 a client may go on with a GET, while 307 and 308 repeat the post with
    // its body. Both kinds must be refused, so posts and gets are counted together.
    for (const int code : {301, 302, 303, 307, 308}) {
        server_.Post("/bounce" + std::to_string(code),
                     [&, code](const httplib::Request&, httplib::Response& res) {
                         res.set_redirect(elsewhere, code);
                     });
    }
    // 307 keeps method and body, so /echo must still see the form.
    server_.Post("/here",
                 [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/echo", 307); });
    server_.Get("/away",
                [&](const httplib::Request&, httplib::Response& res) { res.set_redirect(elsewhere); });

    for (const int code : {301, 302, 303, 307, 308}) {
        SCOPED_TRACE(code);
        auto r = Http::PostForm(Url("/bounce" + std::to_string(code)), {{"pwd", "0123456789abcdef"}});
        RunUntilDone(r);
        EXPECT_EQ(r->error(), "redirect refused: a form post to another host");
    }
    EXPECT_EQ(posts.load() + gets.load(), 0) << "the other host saw: " << received;

    auto same = Http::PostForm(Url("/here"), {{"a", "1"}});  // the same host may move a post
    auto get = Http::Get(Url("/away"));                      // and a plain fetch may go anywhere
    RunUntilDone(same);
    RunUntilDone(get);
    EXPECT_EQ(same->error(), std::nullopt);
    EXPECT_EQ(same->body(), "application/x-www-form-urlencoded\na=1");
    EXPECT_EQ(get->body(), "here");
    // Stops the server while the counters and the string its handlers write to still exist; they
    // are destroyed before other is.
    other.Stop();
}

TEST(HttpRedirect, NeverFromHttpsToHttpNorAPostToAnotherHost) {
    struct Case {
        const char* from;
        const char* location;
        bool post;
        bool allowed;
    };
    const Case cases[] = {
        {"https://a.example/x", "http://a.example/y", false, false},
        {"https://a.example/x", "HTTP://a.example/y", false, false},
        {"https://a.example/x", "//b.example/y", false, true},
        {"https://a.example/x", "https://b.example/y", false, true},
        {"https://a.example/x", "/y", true, true},
        {"http://a.example/x", "https://a.example/y", true, true},
        {"http://a.example/x", "http://A.EXAMPLE/y?q", true, true},
        {"http://a.example/x", "http://a.example:81/y", true, false},
        {"http://a.example/x", "http://user@b.example/y", true, false},
        {"http://a.example/x", "http://b.example@a.example/y", true, true},
        {"http://a.example/x", "//b.example/y", true, false},
    };
    for (const Case& c : cases) {
        // RedirectRefusal returns a reason, so an empty result means the redirect may be followed.
        EXPECT_EQ(!Http::RedirectRefusal(c.from, c.location, c.post).has_value(), c.allowed)
            << c.from << " -> " << c.location << (c.post ? " (post)" : "");
    }
}

TEST_F(HttpTest, ARepliesLongerThanItsKindEndsAsItArrives) {
    std::atomic<std::size_t> sent{0};
    server_.Get("/endless", [&](const httplib::Request&, httplib::Response& res) {
        // Chunked, so no length is announced and the client can only find out the size by counting
        // what arrives.
        res.set_chunked_content_provider("application/json", [&](std::size_t, httplib::DataSink& sink) {
            const std::string chunk(64 << 10, '[');
            // A bound of its own, so that a client that never stops cannot keep the test going.
            if (sent > (std::size_t{256} << 20) || stopping_) return false;
            sent += chunk.size();
            return sink.write(chunk.data(), chunk.size());
        });
    });
    auto r = Http::Get(Url("/endless"));
    RunUntilDone(r);
    ASSERT_TRUE(r->error());
    EXPECT_EQ(*r->error(), "reply larger than " + std::to_string(HttpLimit::kApiReply) + " bytes");
    EXPECT_TRUE(r->body().size() <= HttpLimit::kApiReply);
    // The margin is wide because sent counts what the server hands over, and some of that may
    // still sit in socket buffers when the client stops.
    EXPECT_LT(sent.load(), std::size_t{32} << 20) << "the transfer stopped soon after the limit";

    HttpOptions picture;
    picture.maxBodyBytes = HttpLimit::kPicture;
    // One byte over the API limit: refused by default, taken when the options allow a picture's
    // size.
    server_.Get("/big", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(std::string(HttpLimit::kApiReply + 1, 'x'), "image/png");
    });
    auto a = Http::Get(Url("/big"));
    auto b = Http::Get(Url("/big"), picture);
    RunUntilDone(a);
    RunUntilDone(b);
    EXPECT_TRUE(a->error()) << "the default is an API reply's limit";
    EXPECT_EQ(b->error(), std::nullopt) << "a kind with more room takes it";
}

TEST_F(HttpTest, CallbacksRunOnceFromTheLoop) {
    int calls = 0;
    std::string seen;
    {
        auto r = Http::Get(Url("/hello?name=cb"));
        r->OnDone([&](const HttpRequest& done) {
            ++calls;
            seen += done.body();
        });
    }  // the caller keeps no handle: the engine does until the reply
    auto refused = Http::Get("ftp://x/");
    refused->OnDone([&](const HttpRequest& done) { seen += "|" + *done.error(); });
    // The refused request was already done when OnDone was called, yet its callback still waits
    // for the loop.
    EXPECT_EQ(seen, "");  // not from inside OnDone
    (void)test::StepUntil([&] { return calls != 0; }, 2000, 1ms);
    EXPECT_EQ(calls, 1);
    // The refusal comes first although it was asked for second, since it needs no transfer.
    EXPECT_EQ(seen,
              "|refused: only http and https addresses"
              "hi cb");
    for (int i = 0; i < 5; ++i) Loop::Step();
    EXPECT_EQ(calls, 1);

    auto cancelled = Http::Get(Url("/stall"));
    cancelled->OnDone([&](const HttpRequest&) { ++calls; });
    cancelled->Cancel();
    EXPECT_EQ(cancelled->error(), "cancelled");
    for (int i = 0; i < 5; ++i) Loop::Step();
    // Still 1: a cancelled request has its error at once but never calls back.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(Http::Running(), 0u);
}

// Passes itself as the owner through a weak pointer, so the callback runs only while the panel
// lives; that is what makes capturing the bare this possible.
struct Panel : Component {
    // Shared by all panels, so an answer that reached the destroyed one would be counted too.
    static inline int answers = 0;
    std::string text;
    void Ask(const std::string& url) {
        Http::Get(url)->OnDone(weak_from_this(), [this](const HttpRequest& r) {
            ++answers;
            text = r.body();
        });
    }
};

TEST_F(HttpTest, ReplyAfterItsOwnerIsGoneIsDropped) {
    SceneManager::Reset();
    Node* keep = Node::Create("keep");
    Node* gone = Node::Create("gone");
    auto* kept = keep->AddComponent<Panel>();
    gone->AddComponent<Panel>()->Ask(Url("/hello?name=late"));  // the reply would write into freed memory
    kept->Ask(Url("/hello?name=kept"));
    // Destroyed after asking but before the first frame, so the request outlives its owner.
    gone->Destroy();
    Loop::Step();  // the destroy happens at the end of this frame
    (void)test::StepUntil([] { return Http::Running() == 0; }, 2000, 1ms);
    Loop::Step();
    EXPECT_EQ(kept->text, "hi kept");
    // One answer for two requests: the reply of the destroyed panel was dropped before its
    // callback ran.
    EXPECT_EQ(Panel::answers, 1);
    SceneManager::Reset();
}

TEST(HttpQuery, PercentEncodesEverythingButUnreserved) {
    EXPECT_EQ(Http::BuildQuery({{"gameid", "3"}, {"a b", "x+y/z~._-"}, {"empty", ""}}),
              "gameid=3&a%20b=x%2By%2Fz~._-&empty=");
    EXPECT_EQ(Http::WithQuery("http://h/p", {{"k", "v"}}), "http://h/p?k=v");
    // An address that already has a query gets & instead of a second ?. The next case has an empty
    // query, so no & is added, and the fragment stays at the end.
    EXPECT_EQ(Http::WithQuery("http://h/p?x=1", {{"k", "v"}}), "http://h/p?x=1&k=v");
    EXPECT_EQ(Http::WithQuery("http://h/p?#top", {{"k", "v"}}), "http://h/p?k=v#top");
    // Without fields the address stays as it is, with no bare ? added.
    EXPECT_EQ(Http::WithQuery("http://h/p", {}), "http://h/p");
}

}  // namespace
}  // namespace eng
