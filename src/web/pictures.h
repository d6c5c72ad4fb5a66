#pragma once
// Pictures that the server names (icons, activity pictures, player heads), fetched once and kept
// below the data folder as the bytes that came; a built-in picture of the same name serves while no
// file is cached. A downloaded or cached picture is decoded on a worker thread, never in the frame
// loop, so it arrives a frame or a few later; one whose header declares more than a screen can show
// is refused before it is decoded. Built-in pictures are the program's own and come at once. Head pictures
// come from one of the head mirrors by uid and head name, and a head address already being fetched is not
// asked for again. Also the upload of a new head picture.
//
// Names from outside (an icon name, a head name, the server's name of an upload) reach a folder
// only through JoinOutsideName; a head name must be one plain file name. A name that could leave
// its folder is treated as a picture that cannot be had: callback 1, nothing fetched or written.
// Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "engine/io/http.h"
#include "engine/io/image.h"
#include "engine/io/record.h"

namespace mj::web {

using Picture = std::shared_ptr<const eng::Image>;
// 0 success with the picture, 1 failure without.
using GetImgCallBack = std::function<void(int ret, Picture tex)>;
using UploadHeadCallback =
    std::function<void(int result, const std::string& resultdesc, const std::string& filename)>;
using UploadResultCallback = std::function<void(int result, const std::string& resultdesc)>;

struct Json_UploadHead_Type {
    std::string result, msg, picName;
};
MJ_RECORD(Json_UploadHead_Type, result, msg, picName)

struct Json_UploadFile_Type {
    std::int32_t ret = 0;
    std::string msg, name;
};
MJ_RECORD(Json_UploadFile_Type, ret, msg, name)

class Pictures {
  public:
    // A head picture this small on both sides counts as none.
    static constexpr int kMinHeadSide = 10;
    // The largest picture taken, by its header: no side above 4096 pixels (twice the widest screen
    // laid out for) and no more pixels than four 1024 x 1024 squares, a whole 2400 x 1080 screen
    // with room to spare, which is 16 MB once decoded. Heads and adverts are far smaller.
    static constexpr int kMaxSide = 4096;
    static constexpr std::int64_t kMaxPixels = std::int64_t{4} << 20;
    // Whether picture bytes declare a size within those bounds (false for bytes that are no picture).
    [[nodiscard]] static bool FitsTheScreen(std::string_view bytes);

    // The picture of a relative name ("img/x.png") on the device. A cached file is decoded off the
    // loop: none now, and the callback in a later frame (in the call while no controller runs to
    // wait on). Without one (or when it does not decode)
    // the built-in picture of that name without ".png" or ".jpg", given to the callback and
    // returned at once; (1, none) when there is none either.
    static Picture GetTextureFromLocal(const std::string& path, GetImgCallBack callback);
    // The picture when a built-in one answers (the callback is also called at once); else none,
    // and the callback later with the cached copy or, failing that, a download of url.
    static Picture GetTexture(const std::string& imgname, const std::string& url, GetImgCallBack callback);
    // Bytes that count as no picture without being decoded, e.g. a server's fixed "no picture"
    // answer.
    using NotAPicture = std::function<bool(std::string_view bytes)>;
    // A picture from url that is shown but not kept: the callback gets it, decoded off the loop, in
    // a later frame, or (1, none) for a failed transfer, bytes that notAPicture refuses, a header
    // that asks more than a screen shows, or bytes that do not decode.
    static void Download(const std::string& url, GetImgCallBack callback, NotAPicture notAPicture = {});
    // A player's head by head name and uid from a random head mirror, as GetTexture; none without
    // any callback when the same address is already being fetched or its cached copy decoded.
    static Picture GetHeadImg(const std::string& imgname, std::int32_t uid, GetImgCallBack callback);
    // The built-in coin icon of a coin kind, or none.
    [[nodiscard]] static Picture GetCoinTexture(int cointype);

    // Uploads a head picture for the local player; on success its Newhead becomes the server's
    // name and the picture is cached under that name.
    static void UpLoadHead(std::int32_t uid, const std::string& pwdmd5, const eng::Image& picture,
                           UploadHeadCallback callback);
    // Uploads a sound file (one try, 6 s).
    static void UpLoadFile(const std::string& url, std::int32_t uid, const std::string& pwdmd5,
                           const std::string& data, UploadResultCallback callback);

    // Posts a ready upload form to url and reports (the reply's ret, its name), or (1000, empty)
    // when the transfer failed or the reply does not read.
    static void IEUpLoadFile(const std::string& url, const eng::HttpFields& form,
                             UploadResultCallback callback);

    // Head addresses being fetched.
    static inline std::set<std::string> MapHeadUrl;

  private:
    static Picture GetHeadTexture(const std::string& imgname, const std::string& url,
                                  GetImgCallBack callback);
};

}  // namespace mj::web
