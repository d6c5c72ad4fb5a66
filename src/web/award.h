#pragma once
// The prize exchange's web client: the prize catalogue (one XML file per SP number, from a random
// order of mirrors), the prizes' pictures, the player's delivery details and the signed exchange
// request, whose success gives the new balance of coin kind 5. Two checks tell a form whether the
// player can afford a prize and whether the delivery details it needs are there.
//
// The requests are frame-stepped tasks on the scene object the caller puts in mon; without one
// nothing is requested. A reload empties the lists and clears IsLoadXml first, so IsLoadXml is true
// exactly while the lists hold one complete catalogue. Delivery details (phone, QQ, name, address)
// are never logged. Main thread only.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "web/pictures.h"

namespace mj {
class Player;
}

namespace mj::web {

class GameAwards {
  public:
    static inline std::string UrlPath;  // base address of every prize picture
    Picture image;
    std::int32_t awardID = 0;
    std::string strName;
    std::string strUrlimg;
    std::int32_t coinType = 0;
    std::int32_t coinVal = 0;
    std::string des;
    std::int32_t hot = 0;
    std::int32_t sort = 0;
    std::int32_t ptype = 0;
    std::int32_t awardType = 0;  // delivery: 0 none, 1 phone, 2 QQ, 3 post

    // The price as shown: the free text for a price of 0 or less, else the number and coin name.
    [[nodiscard]] std::string strCoin() const;
    // 0 when the player can pay the price, else the code of the balance that falls short; -1 for
    // an unknown coin type.
    [[nodiscard]] int CheckAward(const Player& player) const;
    // 0 when the delivery details the prize needs are there, else the award type; -1 for an
    // unknown award type.
    [[nodiscard]] int CheckAwardUInfo() const;
};

struct dh_userInfo {
    std::string QQ, TelMoney, Name, Bianma, Addr, Tel;
};

using AwardCallBack = std::function<void(int state)>;
using LoadImgFinish = eng::Event<GameAwards&>;

class Award {
  public:
    static constexpr int kLists = 4;
    static constexpr int kHotList = 0;
    static constexpr int kExchanged = 9;                  // the exchange state of a done exchange
    static constexpr std::size_t kNoPictureBytes = 2847;  // the server's "no picture" answer
    static constexpr std::int32_t kServerClockSet = 100;

    static inline eng::Ref<eng::Component> mon;
    static inline std::array<std::vector<std::shared_ptr<GameAwards>>, kLists> awardCurrAwardArr;
    static inline std::shared_ptr<GameAwards> selectAward;
    static inline bool IsLoadXml = false;
    static inline dh_userInfo dh_myinfo;
    static inline LoadImgFinish eventLoadImgFinish;

    // Downloads and reads the catalogue; run it on a scene object.
    static eng::Task askAwardXml();
    // Fetches the prize's picture unless it has one.
    static void DownLoadAwardImg(const std::shared_ptr<GameAwards>& award);
    // Through the picture service: decoded off the frame loop, refused by its header when larger than
    // a screen, and not kept; the server's "no picture" answer (kNoPictureBytes long) gives none.
    static eng::Task loadImage(std::shared_ptr<GameAwards> award, std::string url);
    // Exchanges the prize; the callback gets the exchange state, 0 when none was read.
    static void askGetPrize(const std::shared_ptr<GameAwards>& award, AwardCallBack callback);
    static eng::Task IEaskGetPrize(std::shared_ptr<GameAwards> award, AwardCallBack callback);
    // Fetches the stored delivery details once the server clock is set.
    static void askGetUserInfo();
    static eng::Task IEaskGetUserInfo();
    static void Clear() {}

    // Reads a catalogue text into the lists (after they were emptied); true when it was complete.
    static bool ReadCatalogue(const std::string& xml);
    // Forgets everything; for tests.
    static void ResetForTest();
};

}  // namespace mj::web
