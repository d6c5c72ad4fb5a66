/*
 * Shows timed effects from one pool per effect kind, and a single marker on the current discard.
 * The show methods take a hidden object with GetEffect, place it, and hand it to Present, which
 * shows it and hides it again after its time. Being hidden is what makes an object free, so no
 * separate list of free objects is kept. The marker has no timer and stays until it is hidden.
 */
#include "table/effects.h"

#include "data/res_helper.h"
#include "engine/core/clock.h"
#include "engine/core/node.h"

namespace mj {

namespace {
EffectHelper* gSelf = nullptr;
}

EffectHelper* EffectHelper::Self() {
    return gSelf;
}

void EffectHelper::Awake() {
    if (!gSelf) gSelf = this;
}

void EffectHelper::OnDestroy() {
    // Only the registered instance clears the pointer, so destroying a second one does not
    // unregister the first.
    if (gSelf == this) gSelf = nullptr;
}

// The pool grows only when all objects of the kind are showing. The result is hidden and not
// reserved: a second call before Present would return the same object.
eng::Node* EffectHelper::GetEffect(int idx) {
    if (idx < 0 || idx >= kEffectKinds) return nullptr;
    auto& pool = dicAlleff_[static_cast<std::size_t>(idx)];
    for (auto it = pool.rbegin(); it != pool.rend(); ++it) {
        if (!(*it)->activeSelf()) return *it;
    }
    eng::Node* made = ResHelper::Self().GetEffect(static_cast<EffectNameIndex>(idx), node());
    if (!made) return nullptr;
    made->SetActive(false);
    made->SetLayerRecursive(eng::Layers::Get("3d"));
    pool.push_back(made);
    return made;
}

void EffectHelper::Present(eng::Node* n, float time) {
    n->SetActive(true);
    // A pooled object is taken again only once hidden, so its one timer is the one running.
    StartTask([](eng::Node* node, float t) -> eng::Task {
        // Node and time are passed as arguments, not captured, because the lambda object is gone
        // by the time the wait ends, while arguments live on in the coroutine.
        co_await eng::Seconds(t);
        node->SetActive(false);
    }(n, time));
}

void EffectHelper::ShowOperEffect(std::uint8_t playerIndex, int oper) {
    const auto kind = OperEffect(oper);
    if (!kind || playerIndex >= KeyPoint.size() || !KeyPoint[playerIndex]) return;
    eng::Node* e = GetEffect(static_cast<int>(*kind));
    if (!e) return;
    // As a child of the seat's key point at zero offset and no rotation, the effect takes over
    // that point's place and direction.
    e->SetParent(KeyPoint[playerIndex]);
    e->SetLocalPosition(glm::vec3(0.0f));
    e->SetLocalRotation(glm::quat(1, 0, 0, 0));
    Present(e, kOperSeconds);
}

void EffectHelper::ShowEffect(int eff, eng::Node* trans, float time) {
    // The position is read once, so the effect does not follow a node that moves later.
    if (trans) ShowEffect(eff, trans->position(), time);
}

void EffectHelper::ShowEffect(int eff, const glm::vec3& at, float time) {
    // Tested before GetEffect, so a call without a duration does not load an object.
    if (time <= 0) return;
    eng::Node* e = GetEffect(eff);
    if (!e) return;
    e->SetParent(node());
    e->SetPosition(at);
    e->SetRotation(facing ? facing->rotation() : glm::quat(1, 0, 0, 0));
    Present(e, time);
}

void EffectHelper::ShowCurrDachu(eng::Node* trans) {
    if (!trans) return;
    if (!dachuEffect_) {
        dachuEffect_ = ResHelper::Self().GetEffect(EffectNameIndex::CurrPai, node());
        if (!dachuEffect_) return;
        dachuEffect_->SetLayerRecursive(eng::Layers::Get("3d"));
    }
    // Hanging the marker on the tile makes it travel along when the tile moves. The local values
    // are then reset, so nothing is left over from the previous parent.
    dachuEffect_->SetParent(trans);
    dachuEffect_->SetLocalPosition(glm::vec3(0.0f));
    dachuEffect_->SetLocalScale(glm::vec3(1.0f));
    dachuEffect_->SetLocalRotation(glm::quat(1, 0, 0, 0));
    dachuEffect_->SetActive(true);
}

void EffectHelper::HideCurrDachu() {
    if (dachuEffect_) dachuEffect_->SetActive(false);
}

void EffectHelper::HideAll() {
    // Timers must stop first. An effect shown for 2 s, hidden here after 1 s and reused at 1.5 s
    // would otherwise be hidden by its old timer at 2 s.
    StopAllTasks();
    for (auto& pool : dicAlleff_) {
        for (eng::Node* e : pool) e->SetActive(false);
    }
    HideCurrDachu();
}

std::size_t EffectHelper::PoolSize(int idx) const {
    return idx >= 0 && idx < kEffectKinds ? dicAlleff_[static_cast<std::size_t>(idx)].size() : 0;
}

std::size_t EffectHelper::ShownCount(int idx) const {
    if (idx < 0 || idx >= kEffectKinds) return 0;
    std::size_t n = 0;
    for (eng::Node* e : dicAlleff_[static_cast<std::size_t>(idx)]) n += e->activeSelf() ? 1 : 0;
    return n;
}

}  // namespace mj
