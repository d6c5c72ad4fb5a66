#pragma once
// Knobs that let a test make the stand-in misbehave on purpose: refuse logins with a chosen code,
// hold replies back, or cut a connection after a number of frames. Set from the command line at
// start and changed at run time through the admin endpoint. I/O thread only.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace standin {

// A wall fixed by a test for the next hand: the first tiles in dealing order (the dealer's 14,
// then 13 for each seat after him, then the draws), the replacement draws, and optionally how many
// tiles stay drawable after the deal. The rest of the set fills the wall, shuffled.
struct FixedDeal {
    std::optional<int> dealer;
    std::vector<int> tiles, tail;
    std::optional<int> live;
};

struct Control {
    // Login server: answer 1/1 with this code and text instead of looking at the account.
    std::optional<int> refuseLogin;
    std::string refuseText = "登录被拒绝";
    int refuseTimes = -1;  // how many logins to refuse; -1 until cleared
    // Game server: answer 2/1 with this code.
    std::optional<int> refuseGame;
    // Every reply waits this long (real milliseconds, not scaled by the speed).
    int delayMs = 0;
    // Cut a connection after it has received this many frames (0: never); server "login", "game"
    // or "any".
    int dropAfter = 0;
    std::string dropServer = "any";
    // Cut the game connection of every player at a desk as soon as the next hand's start has gone
    // out to them: a cut timed by the table, whatever else the client sends around it.
    bool dropAtStart = false;
    // A server that takes frames and answers nothing: "login", "game", "any" or "" for none; with
    // muteHalfHeader it first sends half a frame header, once per connection.
    std::string mute;
    bool muteHalfHeader = false;
    // Seconds a taken-over client waits before it signs in again (sent in 1/2).
    int takeOverDelay = 1;
    // Fields 1 to 11 of the configuration server's control line (the feature switches), joined
    // by '|'; field 0, the version file's address, is the stand-in's own.
    std::string switches = "1|1|3|1001,1002,1003|1||1|1||1|1";
    // The pay server answers every iPhone purchase confirmation with "3" (keep it and ask again)
    // while this is set, as a store whose receipt has not settled yet; nothing is credited.
    bool holdStore = false;
    // The ShopID of the shop page the configuration server puts first, which is the page the
    // client's shop shows (0: the file's own order).
    int shopFirst = 0;
    // Web addresses, by name ("URL_PayConfig", "URL_API", ...), whose requests are answered 503 as
    // by a server that is down.
    std::vector<std::string> webDown;
    // Web addresses whose requests are held this long before they are answered as usual, as by a
    // server that is slow (webSlowMs 0: none is held).
    std::vector<std::string> webSlow;
    int webSlowMs = 15000;
    // Web addresses whose requests are answered 200 with bytes that mean nothing.
    std::vector<std::string> webRubbish;
    // Web addresses that answer with a body of hostile shape: 40 MB of "[" (deep), or a JSON text of
    // 60 MB (huge), sent as the client reads it.
    std::vector<std::string> webDeep, webHuge;
    // The deep body's size in bytes: below a reply's size limit, only the reader's depth limit
    // stops it.
    std::size_t webDeepBytes = std::size_t{40} << 20;
    // The configuration server lists this many files, its own first and then made-up ones, each
    // newer than any copy a client holds, and answers every file with a 60 MB text sent as the
    // client reads it (0: as usual).
    int configHuge = 0;
    // Web server: the login prize reply carries the week's login coins and the gift-pack offers
    // (off: an empty prize, so that a sign-in leads straight to the hall).
    bool loginPrize = false;
    // Web server: the login advertisement is offered, with a picture of the stand-in's own (off:
    // "no advert", so that a sign-in leads straight to the hall).
    bool loginAds = false;
    // The login advertisement's picture is a square of one colour this many pixels a side (0: the
    // drawn banner).
    int advertSide = 0;
    // Web server: the withdrawal of an account removal is refused, the flag left as it was (off:
    // withdrawn, and the reply carries the account's new player type).
    bool refuseRemovalCancel = false;
    // Web server: the prize list, as [item, amount] pairs, that every treasure box offers first
    // (empty: the stand-in's own), so that a script chooses what the first box gives.
    std::vector<std::pair<int, int>> boxPrizes;
    // Web server: the version check's answer, as the "update" knob {"update", "url", "desc"}
    // (update 1 required, 2 offered, 0 none).
    int updateState = 0;
    std::string updateUrl, updateDesc;

    // The dealer. deal: the next hand's wall (used once); dealSeed: walls and dice follow from this
    // seed from the next hand on. Times are game seconds.
    std::optional<FixedDeal> deal;
    std::optional<std::uint32_t> dealSeed;
    double fillSeconds = 3;    // a desk waits this long for more players before opponents sit down
    double nextSeconds = 5;    // the pause between hands, in which a player may leave the desk
    double piaoSeconds = 12;   // the piao choices (the client's double stake and piao panels)
    double dealSeconds = 15;   // the deal animation
    double claimSeconds = 12;  // an answer to a discard
    double turnSeconds = 25;   // a discard, after which the seat is played for
    // A scripted opponent's pause before each choice: at random between the two.
    std::array<double, 2> botSeconds{0.7, 1.6};
    double awaySeconds = 0.5;  // the turn of a player whose connection is gone, before it is played
    int piaoMax = 3;
    // A player's request for the next hand is answered with 4/100 "the desk's games are over"
    // instead, as a server that ends a desk's series; the client then offers ready and change table.
    bool gameOver = false;

    // Applies the members present in j; unknown members are an error, reported by name.
    [[nodiscard]] std::optional<std::string> Apply(const nlohmann::json& j);
    [[nodiscard]] nlohmann::json ToJson() const;
};

}  // namespace standin
