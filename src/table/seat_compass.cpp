/*
 * Animates the middle of the table: the seat marks and their colour pulses, the two-digit count,
 * the pair of dice and the bars that sweep the table. Calls such as ShowOper, ShowLeft and Play
 * set state, and the per-frame or fixed-step methods carry it forward until it settles. The seat's
 * Update steps its pulses by the frame time, as the dice's Update does through Step. The Init
 * methods return their object to rest and can cut an animation short.
 */
#include "table/seat_compass.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/clock.h"
#include "engine/core/node.h"
#include "engine/render/mesh.h"
#include "engine/render/physics.h"
#include "table/table_sound.h"

namespace mj {

// Starts at the lit colour and fades to rest over d seconds; Step then clears playing. A d of 0
// settles on the first step.
void ColorPulse::PlayOnce(float d) {
    pingPong = false;
    duration = d;
    time = 0;
    playing = true;
}

void ColorPulse::PlayPingPong(float d) {
    pingPong = true;
    duration = d;
    time = 0;
    playing = true;
}

void ColorPulse::Step(float dt) {
    if (!playing || !target) return;
    time += dt;
    float t = duration > 0 ? time / duration : 1.0f;
    if (pingPong) {
        // Folds time into a rise and a fall: with a duration of 0.5, a time of 0.8 gives 1.6,
        // which folds to 0.4 on the way back down. A duration of 0 holds the value at 1, steadily
        // lit.
        t = std::fmod(t, 2.0f);
        t = t > 1.0f ? 2.0f - t : t;
    } else if (t >= 1.0f) {
        // Once: it settles at rest, the mark no longer lit.
        playing = false;
        target->color = rest;
        return;
    }
    target->color = glm::mix(pingPong ? rest : lit, pingPong ? lit : rest, t);
}

void CtrDeskSeat::Update() {
    for (auto& p : twColor) p.Step(eng::Clock::Delta());
}

void CtrDeskSeat::Init() {
    for (auto* n : ziArr) {
        if (n) n->SetActive(true);
    }
    for (auto* n : zhuangArr) {
        if (n) n->SetActive(false);
    }
    for (auto& p : twColor) {
        if (p.enabled) p.PlayOnce(kOnceSeconds);
    }
    hideLeft();
    // Without this reset, ShowOper would ignore the seat that was last active, taking it for the
    // current one.
    CurrOperIndex = -1;
}

// Swaps the plain mark for the other one at this index. An earlier swap is not undone here, so
// Init has to run before the mark moves to another seat.
void CtrDeskSeat::ShowZhuang(int zhuangIndex) {
    if (zhuangIndex < 0 || zhuangIndex >= 3) return;
    if (auto* n = ziArr[static_cast<std::size_t>(zhuangIndex)]) n->SetActive(false);
    if (auto* n = zhuangArr[static_cast<std::size_t>(zhuangIndex)]) n->SetActive(true);
}

void CtrDeskSeat::ShowOper(int operindex) {
    // Repeating the current index returns early, so the pulse keeps its phase instead of starting
    // over.
    if (operindex == CurrOperIndex || operindex < 0 || operindex >= 3) return;
    if (CurrOperIndex >= 0) twColor[static_cast<std::size_t>(CurrOperIndex)].PlayOnce(kOnceSeconds);
    twColor[static_cast<std::size_t>(operindex)].PlayPingPong(kPulseSeconds);
    CurrOperIndex = operindex;
}

void CtrDeskSeat::SetDigit(std::size_t which, float off) {
    // Recorded before the mesh check, so the offset is kept even when there is no quad to draw it.
    shownOffset_[which] = off;
    eng::MeshRenderer* r = leftNum[which];
    if (!r || !r->mesh) return;
    // The digit quad's texture window starts at the offset; its width is the strip's tenth.
    auto& v = r->mesh->vertices;
    if (v.size() == 4) {
        constexpr float kCell = 0.1f;
        // Vertices 0 and 2 take the start of the window and 1 and 3 its end: an offset of 0.3
        // shows the strip from 0.3 to 0.4.
        v[0].uv.x = v[2].uv.x = off;
        v[1].uv.x = v[3].uv.x = off + kCell;
        r->mesh->MarkChanged();
    }
}

void CtrDeskSeat::ShowLeft(int num) {
    if (num < 0 || num > 99) {
        hideLeft();
        return;
    }
    if (!bShowLeft) {
        for (auto* r : leftNum) {
            if (r) r->node()->SetActive(true);
        }
        bShowLeft = true;
    }
    // Units go to quad 0 and tens to quad 1: 47 sets 7 and 4, and 5 sets 5 with a leading 0.
    SetDigit(0, offset[static_cast<std::size_t>(num % 10)]);
    SetDigit(1, offset[static_cast<std::size_t>(num / 10)]);
    shownLeft_ = num;
}

std::optional<int> CtrDeskSeat::ShownLeft() const {
    // hideLeft leaves shownLeft_ as it was, so the flag has to be checked too or a hidden count
    // would still be reported.
    if (!bShowLeft || shownLeft_ < 0) return std::nullopt;
    return shownLeft_;
}

std::optional<std::string> WallCountText::DescribeText() const {
    const auto left = seat ? seat->ShownLeft() : std::nullopt;
    return left ? std::optional<std::string>(std::to_string(*left)) : std::nullopt;
}

void CtrDeskSeat::hideLeft() {
    if (!bShowLeft) return;
    for (auto* r : leftNum) {
        if (r) r->node()->SetActive(false);
    }
    bShowLeft = false;
}

namespace {
CtrSaizi* gDice = nullptr;
}

CtrSaizi* CtrSaizi::Self() {
    return gDice;
}

void CtrSaizi::Start() {
    // The first dice object to start becomes the shared one; a later one does not replace it, and
    // OnDestroy clears the pointer only for its owner.
    if (!gDice) gDice = this;
    node()->SetActive(false);
}

void CtrSaizi::OnDestroy() {
    if (gDice == this) gDice = nullptr;
}

// The right-hand turn applies first. Its axis is the one the left-hand turn brings to the
// vertical, so the random angle changes the die's heading but not the face on top. For 2, forward
// turned by -90 degrees about right becomes up. Values outside 2 to 6 give the same face as 1.
glm::quat CtrSaizi::getSaiziRotate(int val) {
    const float r = glm::radians(static_cast<float>(eng::Random::Range(0, 360)));
    const glm::vec3 right{1, 0, 0}, up{0, 1, 0}, forward{0, 0, 1}, left{-1, 0, 0};
    auto q = [](float deg, const glm::vec3& axis) { return glm::angleAxis(glm::radians(deg), axis); };
    switch (val) {
        case 2:
            return q(-90, right) * glm::angleAxis(r, forward);
        case 3:
            return q(90, forward) * glm::angleAxis(r, left);
        case 4:
            return q(-90, forward) * glm::angleAxis(r, left);
        case 5:
            return q(90, right) * glm::angleAxis(r, forward);
        case 6:
            return q(180, right) * glm::angleAxis(r, up);
        default:
            return glm::angleAxis(r, up);
    }
}

void CtrSaizi::Play(int val0, int val1, float time, bool hide) {
    // With a later hide, bAni stays set through the pause after the dice settle, so a new throw is
    // refused until they are hidden.
    if (bAni) return;
    node()->SetActive(true);
    TableSound::Play("saizi");
    passTime = 0;
    bLaterHide = hide;
    AllTime = time;
    midTime = time * 0.5f;
    quatSaizi0 = getSaiziRotate(val0);
    quatSaizi1 = getSaiziRotate(val1);
    bAni = true;
}

void CtrSaizi::Update() {
    Step(eng::Clock::Delta());
}

void CtrSaizi::Step(float dt) {
    if (!bAni) return;
    passTime += dt;
    if (passTime < AllTime) {
        // The spin slows in a straight line, to half of rSpeed at half time and to nothing at the
        // end.
        const float spin = dt * glm::mix(rSpeed, 0.0f, passTime / AllTime);
        node()->SetLocalRotation(node()->localRotation() *
                                 glm::angleAxis(glm::radians(spin), glm::vec3(0, 1, 0)));
        glm::vec3 p;
        if (passTime < midTime) {
            p = glm::mix(offsetMin, offsetMax, passTime / midTime);
            for (auto* d : tranSaizi) {
                if (!d) continue;
                const glm::vec3 e{static_cast<float>(eng::Random::Range(0, 360)),
                                  static_cast<float>(eng::Random::Range(0, 360)),
                                  static_cast<float>(eng::Random::Range(0, 360))};
                d->SetLocalEuler(e);
            }
        } else {
            const float t = (passTime - midTime) / (AllTime - midTime);
            p = glm::mix(offsetMax, offsetMin, t);
            if (tranSaizi[0])
                tranSaizi[0]->SetLocalRotation(glm::slerp(tranSaizi[0]->localRotation(), quatSaizi0, t));
            if (tranSaizi[1])
                tranSaizi[1]->SetLocalRotation(glm::slerp(tranSaizi[1]->localRotation(), quatSaizi1, t));
        }
        if (tranSaizi[0]) tranSaizi[0]->SetLocalPosition(p);
        // The second die mirrors the first through the parent's origin.
        if (tranSaizi[1]) tranSaizi[1]->SetLocalPosition(-p);
        return;
    }
    // Settled on the final faces; with a later hide, hidden a little after.
    if (tranSaizi[0]) tranSaizi[0]->SetLocalRotation(quatSaizi0);
    // The last blended step can stop short of t = 1, so the exact faces are set here.
    if (tranSaizi[1]) tranSaizi[1]->SetLocalRotation(quatSaizi1);
    if (!bLaterHide) {
        bAni = false;
        return;
    }
    if (passTime > AllTime + kHideAfter) {
        bAni = false;
        node()->SetActive(false);
    }
}

void CtrSaizi::Init() {
    bAni = false;
    AllTime = midTime = passTime = 0;
    node()->SetActive(false);
}

// Sets the faces at once, without a throw; the node's visibility and bAni stay as they are.
void CtrSaizi::ReConncet(int val1, int val2) {
    if (tranSaizi[0]) tranSaizi[0]->SetRotation(getSaiziRotate(val1));
    if (tranSaizi[1]) tranSaizi[1]->SetRotation(getSaiziRotate(val2));
}

void ClearDesk::Start() {
    for (std::size_t i = 0; i < rigiPush.size(); ++i) {
        // Init moves the bars back to these positions, so they have to be recorded before a sweep
        // moves anything.
        if (rigiPush[i]) iniPos[i] = rigiPush[i]->node()->localPosition();
    }
}

void ClearDesk::Init() {
    for (std::size_t i = 0; i < rigiPush.size(); ++i) {
        if (!rigiPush[i]) continue;
        rigiPush[i]->node()->SetLocalPosition(iniPos[i]);
        rigiPush[i]->velocity = glm::vec3(0.0f);
    }
    isInClear = false;
}

// Bars 0 and 2 close in along z while 1 and 3 are scaled to fill the space between them. At z of
// -3 and 3 the gap is 6 less 1.01, or 4.99. Once it is 2 or less, Init puts the bars back, stops
// them and clears isInClear, which ends the sweep.
void ClearDesk::FixedUpdate() {
    constexpr float kBarDepth = 1.01f, kClosed = 2.0f;
    if (!isInClear || !rigiPush[0] || !rigiPush[2]) return;
    const float gap =
        rigiPush[2]->node()->localPosition().z - rigiPush[0]->node()->localPosition().z - kBarDepth;
    if (gap <= kClosed) {
        Init();
        return;
    }
    for (std::size_t i : {std::size_t{1}, std::size_t{3}}) {
        if (rigiPush[i]) rigiPush[i]->node()->SetLocalScale({1, 0.5f, gap});
    }
    for (std::size_t i = 0; i < rigiPush.size(); ++i) {
        if (rigiPush[i]) rigiPush[i]->velocity = speed[i];
    }
}

}  // namespace mj
