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

// Decodes a reply's body on a worker thread and hands the picture (none when the transfer failed,
// the header asks too much or the bytes do not decode) to done, on the main thread in a later
// frame. Without a controller to wait on, the decoding happens in the call.
void DecodeOffTheLoop(const eng::HttpRequest& www, std::function<void(Picture, const std::string&)> done) {
    if (www.error() || !Pictures::FitsTheScreen(www.body())) {
        if (www.error())
            eng::Log::Info("Pictures: {} failed: {}", UrlForLog(www.url()), *www.error());
        else
            eng::Log::Warning("Pictures: {} is no picture or larger than a screen", UrlForLog(www.url()));
        done(nullptr, {});
        return;
    }
    using Done = std::function<void(Picture, const std::string&)>;
    auto bytes = std::make_shared<const std::string>(www.body());
    auto shared = std::make_shared<Done>(std::move(done));
    auto decode = [](std::shared_ptr<const std::string> bytes, std::shared_ptr<Done> done) -> eng::Task {
        auto decoding = std::async(std::launch::async, [bytes] { return DecodeBytes(*bytes); });
        while (decoding.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
            co_await eng::NextFrame();
        (*done)(decoding.get(), *bytes);
    };
    net::MessageLogic* host = net::MessageLogic::getInstance();
    if (host && host->StartTask(decode(bytes, shared)) != 0) return;
    (*shared)(DecodeBytes(*bytes), *bytes);  // no running controller to wait on
}

}  // namespace

bool Pictures::FitsTheScreen(std::string_view bytes) {
    const auto size = eng::Image::SizeOf(bytes);
    return size && size->width <= kMaxSide && size->height <= kMaxSide &&
           std::int64_t{size->width} * size->height <= kMaxPixels;
}

Picture Pictures::GetTextureFromLocal(const std::string& path) {
    if (auto file = CachePath(path)) {
        if (auto bytes = eng::ReadFile(*file)) {
            if (auto pic = DecodeBytes(*bytes)) return pic;
        }
    } else {
        return nullptr;
    }
    std::string name = path;
    if (name.size() >= 5 && (EndsWith(name, ".png") || EndsWith(name, ".jpg"))) name.resize(name.size() - 4);
    if (auto bytes = eng::Resources::Read(name, {".png", ".jpg"})) {
        if (auto img = eng::Image::Decode(*bytes)) return std::make_shared<const eng::Image>(std::move(*img));
    }
    return nullptr;
}

Picture Pictures::GetTexture(const std::string& imgname, const std::string& url, GetImgCallBack callback) {
    const auto path = CachePath(imgname);
    if (!path) {
        if (callback) callback(1, nullptr);
        return nullptr;
    }
    if (auto local = GetTextureFromLocal(imgname)) {
        if (callback) callback(0, local);
        return local;
    }
    WebRequest::Get(
        url,
        [path = *path, callback](const eng::HttpRequest& www) {
            DecodeOffTheLoop(www, [path, callback](Picture pic, const std::string& bytes) {
                if (pic) Cache(path, bytes);
                if (callback) callback(pic ? 0 : 1, pic);
            });
        },
        PictureOptions());
    return nullptr;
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
    if (auto local = GetTextureFromLocal(imgname)) {
        MapHeadUrl.erase(url);
        if (callback) callback(0, local);
        return local;
    }
    const auto path = CachePath(imgname);
    if (!path) {
        MapHeadUrl.erase(url);
        if (callback) callback(1, nullptr);
        return nullptr;
    }
    WebRequest::Get(
        url,
        [url, path = *path, callback](const eng::HttpRequest& www) {
            DecodeOffTheLoop(www, [url, path, callback](Picture pic, const std::string& bytes) {
                MapHeadUrl.erase(url);
                if (pic && (pic->width >= kMinHeadSide || pic->height >= kMinHeadSide)) {
                    Cache(path, bytes);
                    if (callback) callback(0, pic);
                } else if (callback) {
                    callback(1, nullptr);
                }
            });
        },
        PictureOptions());
    return nullptr;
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
