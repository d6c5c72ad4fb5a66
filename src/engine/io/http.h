#pragma once
// HTTP requests that never block: each is a transfer that libcurl runs and Http::Poll advances once
// a frame on the main thread (Init adds Poll to the loop before the frame's updates).
//
// Only http and https addresses are fetched and certificates are verified; any other address gives
// a request that is done at once with an error. Redirects are followed, but never from https to
// http, and a form post never to another host: its fields (a password form among them) stay with
// the host they were meant for.
// A request reports through its handle (done, error, status, body, headers), which the caller may
// poll, or through a completion callback, called from Poll on the main thread, once.
//
// Lifetimes: the engine keeps a request alive while it runs, so a caller may drop its handle and
// still get its callback. A callback that must not outlive its owner is given with the owner's
// weak pointer (OnDone(owner, ...)): a reply arriving after the owner is gone is dropped unheard.

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace eng {

// Name-value pairs in the order they are sent.
using HttpFields = std::vector<std::pair<std::string, std::string>>;

struct HttpFilePart {
    std::string field;        // the form field's name
    std::string fileName;     // the name the server is told
    std::string contentType;  // e.g. "image/png"
    std::string bytes;
};

// The longest reply body of each kind. Each is many times the largest real reply of its kind, and
// small enough that the few transfers running at once cannot crowd a phone's memory.
struct HttpLimit {
    static constexpr std::size_t kApiReply = std::size_t{2} << 20;    // a JSON or XML answer
    static constexpr std::size_t kConfigFile = std::size_t{4} << 20;  // a downloaded configuration file
    static constexpr std::size_t kPicture = std::size_t{4} << 20;     // a head or an advert, compressed
    static constexpr std::size_t kPayList = std::size_t{1} << 20;     // the recharge offers
};

struct HttpOptions {
    // The whole transfer, connection and redirects included.
    std::chrono::milliseconds timeLimit{std::chrono::seconds(30)};
    // A longer reply body fails the request as it arrives, rather than fill the memory.
    std::size_t maxBodyBytes = HttpLimit::kApiReply;
};

class HttpRequest;
using HttpHandle = std::shared_ptr<HttpRequest>;

class HttpRequest : public std::enable_shared_from_this<HttpRequest> {
  public:
    using Callback = std::function<void(const HttpRequest&)>;

    ~HttpRequest();
    HttpRequest(const HttpRequest&) = delete;
    HttpRequest& operator=(const HttpRequest&) = delete;

    [[nodiscard]] const std::string& url() const { return url_; }
    // The transfer ended: with a reply, a failure, or a cancel.
    [[nodiscard]] bool done() const { return done_; }
    // None when the transfer succeeded with a status below 400; otherwise why it did not, e.g.
    // "HTTP 404", "Timeout was reached", "refused: only http and https addresses", "cancelled".
    [[nodiscard]] const std::optional<std::string>& error() const { return error_; }
    // The final reply's status after redirects; 0 when no reply came.
    [[nodiscard]] int status() const { return status_; }
    [[nodiscard]] const std::string& body() const { return body_; }
    // The final reply's header lines, in order, names as sent.
    [[nodiscard]] const HttpFields& headers() const { return headers_; }
    // The first header of that name, compared without case.
    [[nodiscard]] std::optional<std::string> header(std::string_view name) const;

    // Called once from Poll when the request is done (also when it already is), unless it is
    // cancelled first. Replaces a callback given before.
    void OnDone(Callback callback);
    // The same, but dropped without a call when owner has expired by then.
    void OnDone(std::weak_ptr<const void> owner, Callback callback);
    // Stops the transfer; the request becomes done with the error "cancelled" and its callback is
    // never called. Nothing happens to a request that is already done.
    void Cancel();

  private:
    friend class Http;
    struct Transfer;
    explicit HttpRequest(std::string url);
    void Finish(std::optional<std::string> error);

    std::string url_;
    bool done_ = false;
    bool notified_ = false;
    std::optional<std::string> error_;
    int status_ = 0;
    std::string body_;
    HttpFields headers_;
    std::size_t maxBodyBytes_ = 0;
    Callback callback_;
    std::weak_ptr<const void> owner_;
    bool hasOwner_ = false;
    std::unique_ptr<Transfer> transfer_;  // the running transfer; null once done
};

class Http {
  public:
    // Starts the transfer machinery and hooks Poll into the frame loop. Safe to call again.
    static void Init();
    // Cancels every running request and releases the machinery; Init may follow again.
    static void Shutdown();
    // Advances every transfer without waiting and calls the callbacks of requests that ended.
    static void Poll();
    // Requests still running.
    [[nodiscard]] static std::size_t Running();

    static HttpHandle Get(std::string url, const HttpOptions& options = {});
    // A POST of application/x-www-form-urlencoded fields, in the given order.
    static HttpHandle PostForm(std::string url, const HttpFields& fields, const HttpOptions& options = {});
    // A POST of multipart/form-data: the fields in order, then the file part.
    static HttpHandle PostMultipart(std::string url, const HttpFields& fields, const HttpFilePart& file,
                                    const HttpOptions& options = {});

    // "a=1&b=x%20y": every name and value percent-encoded (all but letters, digits and "-._~").
    [[nodiscard]] static std::string BuildQuery(const HttpFields& fields);
    // url with the fields' query added after "?" (or "&" when it has a query already).
    [[nodiscard]] static std::string WithQuery(std::string_view url, const HttpFields& fields);
    [[nodiscard]] static std::string PercentEncode(std::string_view text);
    // Why a redirect from the address `from` to `location` (as a reply gave it, maybe relative) is
    // not followed; none when it may be.
    [[nodiscard]] static std::optional<std::string> RedirectRefusal(std::string_view from,
                                                                    std::string_view location, bool post);

  private:
    struct Body;
    static HttpHandle Start(std::string url, const HttpOptions& options, const Body& body);
};

}  // namespace eng
