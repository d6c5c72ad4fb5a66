/*
 * Drives one reusable tile through three levels of movement: tweens act on the tile node, clips on
 * the pivot, and the lift, the face-down turn and the markers on rendTrans, so that one does not
 * overwrite another. Hiding a tile through SetVisible runs Init, which clears its value, colour
 * and markers but keeps the rest position for the next use. SetLaizi and PlayAni ignore a hidden
 * tile, so it has to be shown first. Touches change nothing here; they are raised through
 * eventPai, and a listener decides what follows.
 */
#include "table/tile_object.h"

#include <algorithm>
#include <glm/gtc/quaternion.hpp>

#include "data/res_helper.h"
#include "engine/core/node.h"
#include "engine/render/animation.h"
#include "engine/render/mesh.h"
#include "engine/render/physics.h"
#include "engine/tween/tween.h"

namespace mj {

namespace {

constexpr int kPiziFlag = 0;
constexpr int kWildFlag = 1;

bool Contains(std::span<const std::uint8_t> list, std::uint8_t v) {
    return std::find(list.begin(), list.end(), v) != list.end();
}

}  // namespace

void Majiang::Awake() {
    // A tile made without its template still works, only without a face.
    if (!rendTrans) rendTrans = node();
    if (!pivot) pivot = node();
}

void Majiang::SetPaiVal(std::uint8_t val) {
    paiVal_ = val;
    huase_ = SuitClass(val);
    // Value 0 stands for no tile, so the face is emptied without asking for a mesh.
    if (rendSelf) rendSelf->mesh = val == 0 ? nullptr : ResHelper::Self().GetMjMesh(val);
}

std::uint8_t Majiang::Huase() {
    if (huase_ == 0) huase_ = SuitClass(paiVal_);
    return huase_;
}

bool Majiang::Visible() const {
    return node() && node()->activeSelf();
}

void Majiang::SetVisible(bool v) {
    if (node()->activeSelf() != v) node()->SetActive(v);
    if (!v) Init();
}

bool Majiang::EventsEnable() const {
    return collSelf && collSelf->enabled();
}

void Majiang::SetEventsEnable(bool on) {
    if (collSelf) collSelf->SetEnabled(on);
}

void Majiang::SetSelected(bool on) {
    if (isSelect_ == on) return;
    isSelect_ = on;
    // The lift is toward the viewer's up of the row: -z in the tile's rest frame.
    rendTrans->SetLocalPosition(on ? glm::vec3(0, 0, -kLift) : glm::vec3(0.0f));
}

// The early return trusts isBack_ to match the pose, which is why Init resets the rotation and the
// flag together.
void Majiang::TurnRound(bool back) {
    if (isBack_ == back) return;
    isBack_ = back;
    rendTrans->SetLocalEuler(back ? kFaceDownEuler : kFaceUpEuler);
}

void Majiang::To2D(bool v) {
    SetVisible(v);
    is2D_ = v;
    if (v) SetLayer(node(), eng::Layers::Get("2d"));
}

// Showing leaves is2D_ as it was, while hiding clears it, because Init runs.
void Majiang::To3D(bool v) {
    SetVisible(v);
    if (v) SetLayer(node(), eng::Layers::Get("3d"));
}

void Majiang::SetLayer(eng::Node* n, int layer) {
    if (n) n->SetLayerRecursive(layer);
}

void Majiang::SetLocalPos(const glm::vec3& p) {
    if (bInit_) return;
    initPos_ = p;
    bInit_ = true;
}

void Majiang::SetParent(eng::Node* p) {
    node()->SetParent(p);
}

void Majiang::SetColor(MjColor col) {
    color_ = col;
    if (!rendSelf) return;
    if (auto m = ResHelper::Self().GetMjMaterial(col)) rendSelf->material = std::move(m);
}

// The slot is a reference, so a marker made on first use stays in the member and is later only
// switched on and off. If none can be made, the slot stays null and the next call tries again.
eng::Node* Majiang::Marker(eng::Node*& slot, int flg) {
    if (!slot) {
        slot = ResHelper::Self().GetMjFlg(flg, rendTrans);
        if (!slot) return nullptr;
        slot->SetLocalPosition(glm::vec3(0.0f));
        slot->SetLocalScale(glm::vec3(1.0f));
        slot->SetLocalRotation(glm::quat(1, 0, 0, 0));
        // A marker made late has missed the earlier To2D or To3D, so it takes the tile's present
        // layer; a camera that draws only that layer would otherwise leave it out.
        SetLayer(slot, node()->layer());
    }
    slot->SetActive(true);
    return slot;
}

void Majiang::SetLaizi(std::span<const std::uint8_t> lz, std::span<const std::uint8_t> pz) {
    if (!Visible()) return;
    if (Contains(lz, paiVal_)) {
        // The other marker goes off first, so a tile never shows both.
        if (objPiziFlg_) objPiziFlg_->SetActive(false);
        Marker(objLaiziFlg_, kWildFlag);
    } else if (Contains(pz, paiVal_)) {
        if (objLaiziFlg_) objLaiziFlg_->SetActive(false);
        Marker(objPiziFlg_, kPiziFlag);
    }
}

bool Majiang::WildShown() const {
    return objLaiziFlg_ && objLaiziFlg_->activeSelf();
}
bool Majiang::PiziShown() const {
    return objPiziFlg_ && objPiziFlg_->activeSelf();
}

void Majiang::PlayAni(MjAni ani, bool freeze) {
    if (!Visible() || !aniSelf) return;
    auto clip = ResHelper::Self().GetMjAni(ani);
    if (!clip) return;
    const std::string name = clip->name.empty() ? Name(ani) : clip->name;
    aniSelf->SetEnabled(true);
    aniSelf->AddClip(clip, name);
    aniSelf->Play(name);
    if (!freeze) return;
    // The lambda captures nothing and takes its values as arguments: a coroutine copies its
    // parameters into its frame, while captures would die with the temporary lambda.
    StartTask([](Majiang* self, std::string clipName, float length) -> eng::Task {
        co_await eng::Seconds(length);
        if (auto* st = self->aniSelf->State(clipName)) {
            st->time = kFrozenAt;
            self->aniSelf->Sample();
            self->aniSelf->SetEnabled(false);
        }
    }(this, name, clip->length));
}

void Majiang::Tween(const glm::vec3& pos, const glm::quat& rot, const glm::vec3& scale, float time,
                    bool world) {
    eng::Node* n = node();
    if (!n) return;
    // Comes before both paths below, since a tween still running would go on writing over the new
    // pose.
    eng::Tween::KillAll(n);
    auto apply = [n, world](const glm::vec3& p, const glm::quat& r, const glm::vec3& s) {
        if (world) {
            n->SetPosition(p);
            n->SetRotation(r);
        } else {
            n->SetLocalPosition(p);
            n->SetLocalRotation(r);
        }
        n->SetLocalScale(s);
    };
    if (time <= 0 || !Visible()) {
        apply(pos, rot, scale);
        return;
    }
    const glm::vec3 p0 = world ? n->position() : n->localPosition();
    const glm::quat r0 = world ? n->rotation() : n->localRotation();
    const glm::vec3 s0 = n->localScale();
    // Everything is captured by value, because the function still runs after this call has
    // returned. As t goes from 0 to 1, a move from x = 2 to x = 6 stands at x = 3 when t is 0.25.
    eng::Tween::Value(n, 0, 1, time, [=](float t) {
        apply(glm::mix(p0, pos, t), glm::slerp(r0, rot, t), glm::mix(s0, scale, t));
    });
}

void Majiang::MoveTo(const glm::vec3& pos, float time) {
    Tween(pos, node()->localRotation(), node()->localScale(), time, false);
}

void Majiang::MoveTo(const glm::vec3& pos, const glm::vec3& scale, float time) {
    Tween(pos, node()->localRotation(), scale, time, false);
}

void Majiang::MoveTo(const eng::Node* from, const eng::Node* to, float time) {
    if (!to) return;
    // Tween reads its start pose from the node, so the tile is put at the source beforehand; this
    // is skipped when the end state is taken at once.
    if (from && time > 0 && Visible()) {
        node()->SetPosition(from->position());
        node()->SetRotation(from->rotation());
        node()->SetLocalScale(from->localScale());
    }
    Tween(to->position(), to->rotation(), to->localScale(), time, true);
}

void Majiang::MoveBack(const glm::vec3& pos, float time) {
    Tween(pos, glm::quat(1, 0, 0, 0), glm::vec3(1.0f), time, false);
}

void Majiang::PlaceAt(const eng::Node* where) {
    if (!where) return;
    eng::Tween::KillAll(node());
    node()->SetPosition(where->position());
    node()->SetRotation(where->rotation());
    node()->SetLocalScale(where->localScale());
}

void Majiang::Init() {
    eng::Node* n = node();
    eng::Tween::KillAll(n);
    n->SetLocalPosition(initPos_);
    n->SetLocalScale(glm::vec3(1.0f));
    n->SetLocalRotation(glm::quat(1, 0, 0, 0));
    if (aniSelf) {
        // Stopped before the pivot is reset, so that a playing clip does not move it again.
        aniSelf->Stop();
        aniSelf->SetEnabled(false);
    }
    // Where Awake let the tile node stand in as the pivot, zeroing it would undo the rest position
    // set above.
    if (pivot != n) {
        pivot->SetLocalPosition(glm::vec3(0.0f));
        pivot->SetLocalRotation(glm::quat(1, 0, 0, 0));
        pivot->SetLocalScale(glm::vec3(1.0f));
    }
    if (objPiziFlg_) objPiziFlg_->SetActive(false);
    if (objLaiziFlg_) objLaiziFlg_->SetActive(false);
    rendTrans->SetLocalPosition(glm::vec3(0.0f));
    rendTrans->SetLocalEuler(kFaceUpEuler);
    rendTrans->SetLocalScale(glm::vec3(1.0f));
    SetPaiVal(0);
    // SetPaiVal(0) has just derived class 1, since 0 is below 8; clearing it again makes Huase
    // derive the class afresh.
    huase_ = 0;
    is2D_ = false;
    isSelect_ = false;
    isBack_ = false;
    SetColor(MjColor::normal);
    SetEventsEnable(false);
}

void Majiang::OnPress(bool pressed, const eng::PointerEventData&) {
    eventPai.Raise(this, pressed ? MjWay::kSelect : MjWay::kDeselect);
}

void Majiang::OnClick(const eng::PointerEventData&) {
    eventPai.Raise(this, MjWay::kClick);
}

void Majiang::OnHover(bool over, const eng::PointerEventData&) {
    eventPai.Raise(this, over ? MjWay::kSelect : MjWay::kDeselect);
}

std::optional<int> Majiang::DescribeTile() const {
    if (paiVal_ == 0 || isBack_) return std::nullopt;
    return paiVal_;
}

// A finger sliding along the hand lifts the tile it is on and lowers the one it left, so the tile
// it lets go on is the one the player saw raised.
void Majiang::OnDragOver(bool over, eng::Node*, const eng::PointerEventData&) {
    eventPai.Raise(this, over ? MjWay::kSelect : MjWay::kDeselect);
}

// Ends such a slide: the drop raises the same event as a click on this tile.
void Majiang::OnDrop(eng::Node*, const eng::PointerEventData&) {
    eventPai.Raise(this, MjWay::kClick);
}

}  // namespace mj
