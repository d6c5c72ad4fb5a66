#include "hall_features/form_parts.h"

#include <fmt/format.h>

#include <cmath>

#include "data/desk.h"
#include "data/player.h"
#include "data/text_tables.h"
#include "engine/ui/label.h"
#include "engine/ui/sprites.h"

namespace mj {

void SetShown(const eng::NodeRef& node, bool on) {
    if (auto n = node.lock()) n->SetActive(on);
}

void SetText(const eng::Ref<eng::UILabel>& label, const std::string& text) {
    if (auto* l = label.get()) l->SetText(text);
}

void SetSprite(const eng::Ref<eng::UISprite>& sprite, const std::string& name) {
    if (auto* s = sprite.get()) s->SetSprite(name);
}

std::string ItemPicture(std::int32_t id) {
    if (id >= kCoinIdBase) return CoinPicture(id - kCoinIdBase);
    return fmt::format("items/item_{}", id);
}

std::string CoinPicture(int coinKind) {
    return fmt::format("items/coin_{}", coinKind);
}

std::string ShortCoinText(std::int64_t v) {
    constexpr std::int64_t kHundredMillion = 100000000, kTenThousand = 10000;
    constexpr int kHundredMillionPower = 8, kTenThousandPower = 4;
    auto inUnits = [v](std::int64_t unit, int power) {
        // Single precision first, as the value is shown, then one decimal in double precision;
        // rint rounds a half to the even digit in the default rounding mode.
        const float scaled = static_cast<float>(v) / static_cast<float>(unit);
        const double rounded = std::rint(static_cast<double>(scaled) * 10.0) / 10.0;
        return fmt::format("{}{}", rounded, ConstString::CoinScale(power));
    };
    if (v >= kHundredMillion) return inUnits(kHundredMillion, kHundredMillionPower);
    if (v >= kTenThousand) return inUnits(kTenThousand, kTenThousandPower);
    return std::to_string(v);
}

Player* LocalPlayer() {
    return Desk::Players[0].get();
}

}  // namespace mj
