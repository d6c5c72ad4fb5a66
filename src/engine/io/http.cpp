#include "engine/io/http.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstdlib>

#include "engine/core/log.h"
#include "engine/core/loop.h"

namespace eng {

namespace {
constexpr long kMaxRedirects = 10;
constexpr const char* kWebProtocols = "http,https";
constexpr const char* kUserAgent = "mahjong";
constexpr std::string_view kRefused = "refused: only http and https addresses";

struct Machinery {
    CURLM* multi = nullptr;
    bool globalReady = false;
    int hook = 0;
    std::vector<HttpHandle> running;
    std::vector<HttpHandle> toNotify;
};

Machinery& M() {
    static Machinery m;
    return m;
}

CURLM* Multi() {
    auto& m = M();
    if (!m.globalReady) {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        m.globalReady = true;
    }
    if (!m.multi) m.multi = curl_multi_init();
    return m.multi;
}

char Lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return Lower(x) == Lower(y); });
}

bool IsWebAddress(std::string_view url) {
    auto starts = [&](std::string_view p) {
        return url.size() > p.size() && EqualNoCase(url.substr(0, p.size()), p);
    };
    return starts("http://") || starts("https://");
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n')) {
        s.remove_suffix(1);
    }
    return s;
}

// The part of an address that may be logged: a query can carry check values.
std::string_view WithoutQuery(std::string_view url) {
    return url.substr(0, url.find_first_of("?#"));
}

// The scheme and the authority (host and port, lower case, without a user) of an absolute address;
// empty for one that is not.
std::pair<std::string, std::string> SchemeAndHost(std::string_view url) {
    const auto sep = url.find("://");
    if (sep == std::string_view::npos) return {};
    std::string_view authority = url.substr(sep + 3);
    authority = authority.substr(0, authority.find_first_of("/?#"));
    if (const auto at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
    std::string scheme(url.substr(0, sep)), host(authority);
    for (char& c : scheme) c = Lower(c);
    for (char& c : host) c = Lower(c);
    return {std::move(scheme), std::move(host)};
}

}  // namespace

std::optional<std::string> Http::RedirectRefusal(std::string_view from, std::string_view location,
                                                 bool post) {
    const auto [fromScheme, fromHost] = SchemeAndHost(from);
    std::string target;
    if (location.starts_with("//")) {
        target = fromScheme + ":" + std::string(location);
    } else if (location.find("://") != std::string_view::npos) {
        target = std::string(location);
    } else {
        return std::nullopt;  // a path on the same host, by the same scheme
    }
    const auto [toScheme, toHost] = SchemeAndHost(target);
    if (fromScheme == "https" && toScheme != "https") return "redirect refused: from https to " + toScheme;
    if (post && toHost != fromHost) return "redirect refused: a form post to another host";
    return std::nullopt;
}

struct HttpRequest::Transfer {
    CURL* easy = nullptr;
    curl_mime* mime = nullptr;
    char errorText[CURL_ERROR_SIZE] = {};
    bool tooLarge = false;
    bool post = false;
    int replyStatus = 0;  // of the reply whose headers are arriving
    std::optional<std::string> redirectRefused;

    Transfer() = default;
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;
    ~Transfer() {
        if (easy) {
            if (M().multi) curl_multi_remove_handle(M().multi, easy);
            curl_easy_cleanup(easy);
        }
        if (mime) curl_mime_free(mime);
    }

    static std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
        auto* r = static_cast<HttpRequest*>(user);
        const std::size_t n = size * count;
        if (r->body_.size() + n > r->maxBodyBytes_) {
            r->transfer_->tooLarge = true;
            return 0;  // makes curl stop with a write error
        }
        r->body_.append(data, n);
        return n;
    }

    static std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user) {
        auto* r = static_cast<HttpRequest*>(user);
        const std::size_t n = size * count;
        const std::string_view line(data, n);
        Transfer& t = *r->transfer_;
        if (line.starts_with("HTTP/")) {
            r->headers_.clear();  // a new reply: after a redirect only the last one's headers count
            const auto space = line.find(' ');
            t.replyStatus = space == std::string_view::npos
                                ? 0
                                : std::atoi(std::string(line.substr(space + 1, 3)).c_str());
        } else if (const auto colon = line.find(':'); colon != std::string_view::npos) {
            const std::string_view name = Trim(line.substr(0, colon)), value = Trim(line.substr(colon + 1));
            if (t.replyStatus >= 300 && t.replyStatus < 400 && EqualNoCase(name, "location")) {
                // Checked before libcurl follows it: returning short ends the transfer here.
                char* from = nullptr;
                curl_easy_getinfo(t.easy, CURLINFO_EFFECTIVE_URL, &from);
                t.redirectRefused = Http::RedirectRefusal(from ? from : r->url_, value, t.post);
                if (t.redirectRefused) return 0;
            }
            r->headers_.emplace_back(std::string(name), std::string(value));
        }
        return n;
    }
};

HttpRequest::HttpRequest(std::string url) : url_(std::move(url)) {}
HttpRequest::~HttpRequest() = default;

std::optional<std::string> HttpRequest::header(std::string_view name) const {
    for (const auto& [key, value] : headers_) {
        if (EqualNoCase(key, name)) return value;
    }
    return std::nullopt;
}

void HttpRequest::OnDone(Callback callback) {
    callback_ = std::move(callback);
    owner_.reset();
    hasOwner_ = false;
    if (done_ && !notified_ && callback_) {
        auto& pending = M().toNotify;
        const bool queued =
            std::any_of(pending.begin(), pending.end(), [this](auto& r) { return r.get() == this; });
        if (!queued) pending.push_back(shared_from_this());
    }
}

void HttpRequest::OnDone(std::weak_ptr<const void> owner, Callback callback) {
    OnDone(std::move(callback));
    owner_ = std::move(owner);
    hasOwner_ = true;
}

void HttpRequest::Cancel() {
    if (done_) return;
    notified_ = true;
    callback_ = nullptr;
    Finish("cancelled");
}

void HttpRequest::Finish(std::optional<std::string> error) {
    auto& m = M();
    HttpHandle self = shared_from_this();  // the running list may hold the last handle
    std::erase_if(m.running, [this](const HttpHandle& r) { return r.get() == this; });
    transfer_.reset();
    error_ = std::move(error);
    done_ = true;
    if (callback_ && !notified_) m.toNotify.push_back(std::move(self));
}

struct Http::Body {
    enum class Kind { None, Form, Multipart } kind = Kind::None;
    const HttpFields* fields = nullptr;
    const HttpFilePart* file = nullptr;
};

HttpHandle Http::Start(std::string url, const HttpOptions& options, const Body& body) {
    HttpHandle request(new HttpRequest(std::move(url)));
    request->maxBodyBytes_ = options.maxBodyBytes;
    if (!IsWebAddress(request->url_)) {
        Log::Warning("Http.Start refused a request that is not to an http or https address");
        request->error_ = std::string(kRefused);
        request->done_ = true;
        return request;
    }
    CURLM* multi = Multi();
    auto transfer = std::make_unique<HttpRequest::Transfer>();
    CURL* easy = curl_easy_init();
    if (!multi || !easy) {
        if (easy) curl_easy_cleanup(easy);
        request->error_ = "no transfer could be made";
        request->done_ = true;
        return request;
    }
    transfer->easy = easy;
    HttpRequest* r = request.get();
    curl_easy_setopt(easy, CURLOPT_URL, r->url_.c_str());
    curl_easy_setopt(easy, CURLOPT_PRIVATE, r);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &HttpRequest::Transfer::OnBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, r);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &HttpRequest::Transfer::OnHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, r);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->errorText);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, kWebProtocols);
    // An https request never moves to plain http; the header check says why, this makes sure.
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR,
                     SchemeAndHost(r->url_).first == "https" ? "https" : kWebProtocols);
    transfer->post = body.kind != Body::Kind::None;
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, kMaxRedirects);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS,
                     static_cast<long>(std::max<std::int64_t>(1, options.timeLimit.count())));
    curl_easy_setopt(easy, CURLOPT_USERAGENT, kUserAgent);
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    switch (body.kind) {
        case Body::Kind::None:
            break;
        case Body::Kind::Form: {
            const std::string form = BuildQuery(*body.fields);
            curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(form.size()));
            curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, form.c_str());
            break;
        }
        case Body::Kind::Multipart: {
            transfer->mime = curl_mime_init(easy);
            for (const auto& [name, value] : *body.fields) {
                curl_mimepart* part = curl_mime_addpart(transfer->mime);
                curl_mime_name(part, name.c_str());
                curl_mime_data(part, value.data(), value.size());
            }
            curl_mimepart* part = curl_mime_addpart(transfer->mime);
            curl_mime_name(part, body.file->field.c_str());
            curl_mime_filename(part, body.file->fileName.c_str());
            curl_mime_type(part, body.file->contentType.c_str());
            curl_mime_data(part, body.file->bytes.data(), body.file->bytes.size());
            curl_easy_setopt(easy, CURLOPT_MIMEPOST, transfer->mime);
            break;
        }
    }
    r->transfer_ = std::move(transfer);
    if (curl_multi_add_handle(multi, easy) != CURLM_OK) {
        r->transfer_.reset();
        request->error_ = "no transfer could be started";
        request->done_ = true;
        return request;
    }
    M().running.push_back(request);
    return request;
}

void Http::Init() {
    auto& m = M();
    (void)Multi();
    if (m.hook == 0) m.hook = Loop::AddHook(Loop::Phase::BeforeUpdate, [] { Http::Poll(); });
}

void Http::Shutdown() {
    auto& m = M();
    auto running = m.running;
    for (auto& r : running) r->Cancel();
    m.toNotify.clear();
    if (m.hook != 0) {
        Loop::RemoveHook(m.hook);
        m.hook = 0;
    }
    if (m.multi) {
        curl_multi_cleanup(m.multi);
        m.multi = nullptr;
    }
    if (m.globalReady) {
        curl_global_cleanup();
        m.globalReady = false;
    }
}

void Http::Poll() {
    auto& m = M();
    if (m.multi && !m.running.empty()) {
        int active = 0;
        curl_multi_perform(m.multi, &active);
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(m.multi, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            HttpRequest* r = nullptr;
            curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &r);
            if (!r || !r->transfer_) continue;
            const CURLcode result = msg->data.result;
            long status = 0;
            curl_easy_getinfo(msg->easy_handle, CURLINFO_RESPONSE_CODE, &status);
            r->status_ = static_cast<int>(status);
            std::optional<std::string> error;
            if (result != CURLE_OK) {
                if (r->transfer_->redirectRefused) {
                    error = *r->transfer_->redirectRefused;
                } else if (r->transfer_->tooLarge) {
                    error = "reply larger than " + std::to_string(r->maxBodyBytes_) + " bytes";
                } else if (r->transfer_->errorText[0] != '\0') {
                    error = std::string(r->transfer_->errorText);
                } else {
                    error = std::string(curl_easy_strerror(result));
                }
            } else if (status >= 400) {
                error = "HTTP " + std::to_string(status);
            }
            if (error) Log::Info("Http.Poll: {} failed: {}", WithoutQuery(r->url_), *error);
            r->Finish(std::move(error));
        }
    }
    if (m.toNotify.empty()) return;
    auto ready = std::move(m.toNotify);
    m.toNotify.clear();
    for (auto& r : ready) {
        if (r->notified_ || !r->callback_) continue;
        r->notified_ = true;
        auto callback = std::move(r->callback_);
        r->callback_ = nullptr;
        if (r->hasOwner_ && r->owner_.expired()) continue;  // its owner is gone: nobody to tell
        callback(*r);
    }
}

std::size_t Http::Running() {
    return M().running.size();
}

HttpHandle Http::Get(std::string url, const HttpOptions& options) {
    return Start(std::move(url), options, Body{});
}

HttpHandle Http::PostForm(std::string url, const HttpFields& fields, const HttpOptions& options) {
    return Start(std::move(url), options, Body{Body::Kind::Form, &fields, nullptr});
}

HttpHandle Http::PostMultipart(std::string url, const HttpFields& fields, const HttpFilePart& file,
                               const HttpOptions& options) {
    return Start(std::move(url), options, Body{Body::Kind::Multipart, &fields, &file});
}

std::string Http::PercentEncode(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                           c == '-' || c == '.' || c == '_' || c == '~';
        if (plain) {
            out.push_back(ch);
        } else {
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 15]);
        }
    }
    return out;
}

std::string Http::BuildQuery(const HttpFields& fields) {
    std::string out;
    for (const auto& [name, value] : fields) {
        if (!out.empty()) out.push_back('&');
        out += PercentEncode(name);
        out.push_back('=');
        out += PercentEncode(value);
    }
    return out;
}

std::string Http::WithQuery(std::string_view url, const HttpFields& fields) {
    std::string out(url);
    if (fields.empty()) return out;
    const auto fragment = out.find('#');
    std::string tail;
    if (fragment != std::string::npos) {
        tail = out.substr(fragment);
        out.resize(fragment);
    }
    if (out.find('?') == std::string::npos) {
        out.push_back('?');
    } else if (out.back() != '?' && out.back() != '&') {
        out.push_back('&');
    }
    return out + BuildQuery(fields) + tail;
}

}  // namespace eng
