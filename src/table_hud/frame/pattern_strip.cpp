/*
 * Lays tile groups out as posed tile objects in one pass. A running x and the index of the next
 * unused tile object carry over from group to group. Tile objects the pass does not reach are
 * hidden at the end, so a shorter pattern leaves nothing of a longer one behind.
 */
#include "table_hud/frame/pattern_strip.h"

#include "data/tile.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/ui/templates.h"

namespace mj {

namespace {
const glm::vec3 kStanding{90, 0, 0};
const glm::vec3 kMeldLying{45, -180, -180};
const glm::vec3 kConcealedKongLying{45, 180, 0};
const glm::vec3 kKongTopOffset{0, 15, -16};
constexpr std::size_t kValue = 0, kCount = 1, kOper = 2;
}  // namespace

void RegisterPatternStrip() {
    static const bool done =
        eng::UITypes::Register<UIpaixing>("UIpaixing", [](UIpaixing&, eng::FieldReader&) {});
    (void)done;
}

void UIpaixing::Collect() {
    // The search runs once, so tile children added after the first pattern are not picked up. The
    // pointers kept are plain ones: the tile children must stay alive as long as the strip is
    // used.
    if (collected_) return;
    collected_ = true;
    for (std::size_t i = 0; i < node()->childCount() && maJiang.size() < kTiles; ++i) {
        if (auto* m = node()->child(i)->GetComponent<Majiang>()) maJiang.push_back(m);
    }
}

Majiang* UIpaixing::Place(std::size_t& next, std::uint8_t value, const glm::vec3& at,
                          const glm::vec3& euler) {
    if (next >= maJiang.size()) return nullptr;
    Majiang* m = maJiang[next++];
    m->SetVisible(true);
    m->SetPaiVal(value);
    m->node()->SetLocalPosition(at);
    m->node()->SetLocalEuler(euler);
    m->node()->SetLocalScale(glm::vec3(kScale));
    return m;
}

void UIpaixing::setPaiVal(std::vector<std::vector<std::uint8_t>> groups) {
    Collect();
    std::size_t next = 0;
    float x = 0;
    bool short_ = false;
    // Testing before the decrement lets the unsigned index reach group 0 and stop without
    // wrapping. With {[5,2], [7,3,OPER_PENG]} the 7s stand at 0, 31 and 62, then both gaps apply
    // and the 5s stand at 123 and 154.
    for (std::size_t g = groups.size(); g-- > 0;) {
        const auto& e = groups[g];
        if (e.size() < 2) continue;  // a group without a count lays nothing
        const bool concealed = g == 0;
        if (concealed) x += PaiInterval;
        const bool meld = !concealed && e.size() > kOper;
        const int oper = meld ? e[kOper] : 0;
        glm::vec3 pose = kStanding;
        if (meld &&
            (oper == static_cast<int>(PaiOper::OPER_PENG) || oper == static_cast<int>(PaiOper::OPER_MGANG) ||
             oper == static_cast<int>(PaiOper::OPER_BGANG)))
            pose = kMeldLying;
        else if (meld && oper == static_cast<int>(PaiOper::OPER_AGANG))
            pose = kConcealedKongLying;
        float secondX = x;
        for (int k = 0; k < e[kCount]; ++k) {
            if (k == 1) secondX = x;
            if (!Place(next, e[kValue], {x, 0, 0}, pose)) short_ = true;
            x += bInterval;
        }
        // Relies on the kong operations being consecutive enum values from OPER_MGANG to
        // OPER_AGANG. The top tile takes the meld pose even over a concealed kong.
        if (meld && oper >= static_cast<int>(PaiOper::OPER_MGANG) &&
            oper <= static_cast<int>(PaiOper::OPER_AGANG)) {
            if (!Place(next, e[kValue], glm::vec3(secondX, 0, 0) + kKongTopOffset, kMeldLying)) short_ = true;
        }
        if (meld && oper != static_cast<int>(PaiOper::OPER_LAIZIG)) x += PaiInterval;
    }
    if (short_)
        eng::Log::Warning("UIpaixing: the pattern needs more than {} tiles; the rest is left out",
                          maJiang.size());
    for (std::size_t i = next; i < maJiang.size(); ++i) maJiang[i]->SetVisible(false);
    paiValArr = std::move(groups);
}

}  // namespace mj
