#include "hall_features/pay/pay_addresses.h"

#include "data/desk.h"
#include "data/game_config.h"
#include "data/player.h"
#include "engine/io/device.h"
#include "engine/io/http.h"
#include "platform/host/host_methods.h"
#include "web/web_link.h"

namespace mj {

std::vector<std::string> PayListAddresses() {
    const Player* me = Desk::Players[0].get();
    const std::string uid = std::to_string(me ? me->Uid() : 0);
    const std::string gameid = std::to_string(GameConfig::GameId());
    const std::string vgameid = "0";
    const std::string sp = std::to_string(me ? me->sp : 0);
    const std::string mach = std::to_string(web::WebLink::Platform());
    const std::string type = "p" + GameConfig::GameChannel;
    const std::string imei = eng::Device::Id();
    // The check value is over the raw texts; the query carries them encoded.
    const std::string ckey = web::Salted(uid + gameid + vgameid + sp + mach + type + imei);
    const eng::HttpFields query = {{"uid", uid},         {"gameid", gameid},
                                   {"vgameid", vgameid}, {"sp", sp},
                                   {"mach", mach},       {"type", type},
                                   {"imei", imei},       {"ckey", ckey},
                                   {"vcode", "1"},       {"channel", GameConfig::GameChannel}};
    std::vector<std::string> out;
    for (const auto& mirror : GameConfig::Urls().URL_PayConfig)
        out.push_back(eng::Http::WithQuery(mirror, query));
    return out;
}

void PushPayList(const std::string& xml) {
    if (GameConfig::PlatformCode == Platform::kAndroid) HostMethods::SetPayXml(xml);
}

}  // namespace mj
