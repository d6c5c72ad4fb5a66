#include "web/pictures.h"

#include <fmt/core.h>

#include <chrono>
#include <future>

#include "data/desk.h"
#include "data/game_config.h"
#include "data/player.h"
#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/io/data_dir.h"
#include "engine/io/resources.h"
#include "net/message_logic.h"
#include "web/arr_operations.h"
#include "web/game_www.h"
#include "web/web_link.h"

namespace mj::web {

namespace {

constexpr auto kUploadTimeLimit = std::chrono::seconds(6);

eng::HttpOptions PictureOptions() {
    eng::HttpOptions o;
    o.maxBodyBytes = eng::HttpLimit::kPicture;
    return o;
}

std::optional<std::filesystem::path> CachePath(const std::string& relative) {
    return eng::JoinOutsideName(eng::DataDir::Get(), relative);
}

bool PlainName(const std::string& name) {
    return !name.empty() && name.find('/') == std::string::npos &&
           eng::JoinOutsideName("x", name).has_value();
}

bool EndsWith(const std::string& s, std::string_view tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

void Cache(const std::filesystem::path& path, std::string_view bytes) {
    (void)eng::ReplaceFile(path, bytes);  // a failed write is logged; the picture is still shown
}

Picture DecodeBytes(std::string_view bytes) {
    if (!Pictures::FitsTheScreen(bytes)) return nullptr;
    auto img = eng::Image::Decode(bytes);
    return img ? std::make_shared<const eng::Image>(std::move(*img)) : nullptr;
}

using Bytes = std::shared_ptr<const std::string>;
// The picture (none when the bytes are missing, ask too much or do not decode) and the bytes.
using Decoded = std::function<void(Picture, const std::string& bytes)>;

// Gets the bytes (a reply's body, a cached file) and decodes them on a worker thread, and hands the
// result to done on the main thread in a later frame. Without a controller to wait on, it all
// happens in the call.
void DecodeOffTheLoop(std::function<Bytes()> bytesOf, Decoded done) {
    auto work = [bytesOf = std::move(bytesOf)] {
        Bytes bytes = bytesOf();
        Picture pic = bytes ? DecodeBytes(*bytes) : nullptr;
        return std::make_pair(std::move(pic), std::move(bytes));
    };
    using Work = decltype(work);
    auto shared = std::make_shared<Decoded>(std::move(done));
    auto hand = [](std::pair<Picture, Bytes> got, const std::shared_ptr<Decoded>& done) {
        static const std::string kNone;
        (*done)(std::move(got.first), got.second ? *got.second : kNone);
    };
    auto decode = [](Work work, std::shared_ptr<Decoded> done, decltype(hand) hand) -> eng::Task {
        auto decoding = std::async(std::launch::async, std::move(work));
        while (decoding.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
            co_await eng::NextFrame();
        hand(decoding.get(), done);
    };
    net::MessageLogic* host = net::MessageLogic::getInstance();
    if (host && host->StartTask(decode(work, shared, hand)) != 0) return;
    hand(work(), shared);  // no running controller to wait on
}

// A reply's body decoded off the loop; none at once for a failed transfer, a header that asks too
// much, or bytes the caller knows to be no picture.
void DecodeReply(const eng::HttpRequest& www, const Pictures::NotAPicture& notAPicture, Decoded done) {
    const bool refused = notAPicture && !www.error() && notAPicture(www.body());
    if (www.error() || refused || !Pictures::FitsTheScreen(www.body())) {
        if (www.error())
            eng::Log::Info("Pictures: {} failed: {}", UrlForLog(www.url()), *www.error());
        else if (!refused)
            eng::Log::Warning("Pictures: {} is no picture or larger than a screen", UrlForLog(www.url()));
        done(nullptr, {});
        return;
    }
    auto bytes = std::make_shared<const std::string>(www.body());
    DecodeOffTheLoop([bytes] { return bytes; }, std::move(done));
}

// The built-in picture of a relative name without ".png" or ".jpg": the program's own and small, so
// it is decoded in the call.
Picture BuiltIn(const std::string& path) {
    std::string name = path;
    if (name.size() >= 5 && (EndsWith(name, ".png") || EndsWith(name, ".jpg"))) name.resize(name.size() - 4);
    if (auto bytes = eng::Resources::Read(name, {".png", ".jpg"})) {
        if (auto img = eng::Image::Decode(*bytes)) return std::make_shared<const eng::Image>(std::move(*img));
    }
    return nullptr;
}

// The local lookup: found gets the cached file's picture in a later frame, decoded off the loop, or
// without such a file (or one that does not decode) the built-in picture, none when there is none
// either. What found got in the call is returned too.
Picture LookLocally(const std::string& relative, std::function<void(Picture)> found) {
    const auto file = CachePath(relative);
    std::error_code ec;
    if (!file || !std::filesystem::exists(*file, ec)) {
        Picture builtIn = file ? BuiltIn(relative) : nullptr;
        found(builtIn);
        return builtIn;
    }
    auto inCall = std::make_shared<bool>(true);
    auto now = std::make_shared<Picture>();
    DecodeOffTheLoop(
        [path = *file]() -> Bytes {
            auto bytes = eng::ReadFile(path);
            return bytes ? std::make_shared<const std::string>(std::move(*bytes)) : nullptr;
        },
        [relative, found = std::move(found), inCall, now](Picture pic, const std::string&) {
            if (!pic) pic = BuiltIn(relative);
            if (*inCall) *now = pic;
            found(std::move(pic));
        });
    *inCall = false;
    return *now;
}

// Downloads a picture and keeps its bytes as they came at path when keep takes the picture; done
// gets it, or none when the transfer failed, the bytes are no picture or keep refused it.
void FetchAndKeep(const std::string& url, const std::filesystem::path& path,
                  std::function<bool(const Picture&)> keep, std::function<void(Picture)> done) {
    WebRequest::Get(
        url,
        [path, keep = std::move(keep), done = std::move(done)](const eng::HttpRequest& www) {
            DecodeReply(www, {}, [path, keep, done](Picture pic, const std::string& bytes) {
                if (pic && keep(pic)) {
                    Cache(path, bytes);
                    done(std::move(pic));
                } else {
                    done(nullptr);
                }
            });
        },
        PictureOptions());
}

}  // namespace

bool Pictures::FitsTheScreen(std::string_view bytes) {
    const auto size = eng::Image::SizeOf(bytes);
    return size && size->width <= kMaxSide && size->height <= kMaxSide &&
           std::int64_t{size->width} * size->height <= kMaxPixels;
}

Picture Pictures::GetTextureFromLocal(const std::string& path, GetImgCallBack callback) {
    return LookLocally(path, [callback = std::move(callback)](Picture pic) {
        if (callback) callback(pic ? 0 : 1, pic);
    });
}

void Pictures::Download(const std::string& url, GetImgCallBack callback, NotAPicture notAPicture) {
    WebRequest::Get(
        url,
        [callback = std::move(callback), notAPicture = std::move(notAPicture)](const eng::HttpRequest& www) {
            DecodeReply(www, notAPicture, [callback](Picture pic, const std::string&) {
                if (callback) callback(pic ? 0 : 1, pic);
            });
        },
        PictureOptions());
}

Picture Pictures::GetTexture(const std::string& imgname, const std::string& url, GetImgCallBack callback) {
    const auto path = CachePath(imgname);
    if (!path) {
        if (callback) callback(1, nullptr);
        return nullptr;
    }
    return LookLocally(imgname, [path = *path, url, callback](Picture local) {
        if (local) {
            if (callback) callback(0, local);
            return;
        }
        FetchAndKeep(
            url, path, [](const Picture&) { return true; },
            [callback](Picture pic) {
                if (callback) callback(pic ? 0 : 1, pic);
            });
    });
}

Picture Pictures::GetHeadImg(const std::string& imgname, std::int32_t uid, GetImgCallBack callback) {
    const auto& mirrors = GameConfig::Urls().URL_USERHEAD;
    if (mirrors.empty() || !PlainName(imgname)) {
        if (callback) callback(1, nullptr);
        return nullptr;
    }
    const std::string& mirror =
        mirrors[static_cast<std::size_t>(eng::Random::Range(0, static_cast<int>(mirrors.size())))];
    const std::string url = eng::Http::WithQuery(mirror, {{"uid", std::to_string(uid)}, {"head", imgname}});
    if (MapHeadUrl.contains(url)) return nullptr;
    MapHeadUrl.insert(url);
    return GetHeadTexture(std::string(GameConfig::HeadDataPath) + imgname, url, std::move(callback));
}

Picture Pictures::GetHeadTexture(const std::string& imgname, const std::string& url,
                                 GetImgCallBack callback) {
    const auto path = CachePath(imgname);
    if (!path) {
        MapHeadUrl.erase(url);
        if (callback) callback(1, nullptr);
        return nullptr;
    }
    // The address stays among those being fetched until the cached copy has been looked at too.
    return LookLocally(imgname, [url, path = *path, callback](Picture local) {
        if (local) {
            MapHeadUrl.erase(url);
            if (callback) callback(0, local);
            return;
        }
        FetchAndKeep(
            url, path,
            [](const Picture& pic) { return pic->width >= kMinHeadSide || pic->height >= kMinHeadSide; },
            [url, callback](Picture pic) {
                MapHeadUrl.erase(url);
                if (callback) callback(pic ? 0 : 1, pic);
            });
    });
}

Picture Pictures::GetCoinTexture(int cointype) {
    // Built in only: a file of that name in the data folder is not a coin picture.
    if (auto bytes = eng::Resources::Read(fmt::format("ComIco/coin_{}", cointype), {".png"})) {
        if (auto img = eng::Image::Decode(*bytes)) return std::make_shared<const eng::Image>(std::move(*img));
    }
    return nullptr;
}

void Pictures::UpLoadHead(std::int32_t uid, const std::string& pwdmd5, const eng::Image& picture,
                          UploadHeadCallback callback) {
    auto png = picture.EncodePng();
    if (!png) {
        if (callback) callback(kLocalFailure, "", "");
        return;
    }
    const eng::HttpFields fields = {{"uid", std::to_string(uid)}, {"pwdmd5", pwdmd5}};
    const eng::HttpFilePart file{"pic", "mypic", "image/png", *png};
    auto kept = std::make_shared<const std::string>(std::move(*png));
    WebRequest::PostFile(
        GameConfig::Urls().URL_UplpadHead, fields, file, [kept, callback](const eng::HttpRequest& www) {
            eng::Log::Info("GameWWW.IEUploadPic: {}", eng::Log::Excerpt(www.body()));
            std::string fault;
            auto r =
                www.error() ? std::nullopt : eng::FromJson<Json_UploadHead_Type>(Trim(www.body()), &fault);
            if (!r) {
                eng::Log::Error("GameWWW.IEUploadPic: {}", www.error().value_or(fault));
                if (callback) callback(kLocalFailure, "", "");
                return;
            }
            const int result = ToInt(r->result).value_or(kLocalFailure);
            if (result == 0) {
                // The server's name becomes a file name only as one plain name below the head folder.
                const auto path = PlainName(r->picName)
                                      ? CachePath(std::string(GameConfig::HeadDataPath) + r->picName)
                                      : std::nullopt;
                if (!path) {
                    eng::Log::Error(
                        "GameWWW.IEUploadPic: the server's picture name is not a plain file name");
                    if (callback) callback(kLocalFailure, "", "");
                    return;
                }
                if (Desk::Players[0]) Desk::Me().Newhead = r->picName;
                (void)eng::ReplaceFile(*path, *kept);
            }
            if (callback) callback(result, r->msg, r->picName);
        });
}

void Pictures::UpLoadFile(const std::string& url, std::int32_t uid, const std::string& pwdmd5,
                          const std::string& data, UploadResultCallback callback) {
    const eng::HttpFields fields = {{"uid", std::to_string(uid)}, {"utime", "1"}, {"pwdmd5", pwdmd5}};
    eng::HttpOptions o;
    o.timeLimit = kUploadTimeLimit;
    auto r =
        eng::Http::PostMultipart(url, fields, {"sound", "soundfile", "application/octet-stream", data}, o);
    r->OnDone([callback](const eng::HttpRequest& www) {
        auto reply = www.error() ? std::nullopt : eng::FromJson<Json_UploadFile_Type>(Trim(www.body()));
        if (!reply) {
            if (callback) callback(1, "");
            return;
        }
        eng::Log::Info("GameWWW.UpLoadFileCallBack: name={}", eng::Log::Excerpt(reply->name));
        if (callback) callback(reply->ret, reply->name);
    });
}

void Pictures::IEUpLoadFile(const std::string& url, const eng::HttpFields& form,
                            UploadResultCallback callback) {
    WebRequest::Post(url, form, [callback](const eng::HttpRequest& www) {
        eng::Log::Info("GameWWW.IEUpLoadFile: {}", eng::Log::Excerpt(www.body()));
        std::string fault;
        auto reply =
            www.error() ? std::nullopt : eng::FromJson<Json_UploadFile_Type>(Trim(www.body()), &fault);
        if (!reply) {
            eng::Log::Error("GameWWW.IEUpLoadFile: {}", www.error().value_or(fault));
            if (callback) callback(kLocalFailure, "");
            return;
        }
        eng::Log::Info("GameWWW.IEUpLoadFile: name={}", eng::Log::Excerpt(reply->name));
        if (callback) callback(reply->ret, reply->name);
    });
}

}  // namespace mj::web
