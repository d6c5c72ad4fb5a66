/*
 * Runs the life of a form and the hand-over of the shared back collider. SetParent places a form
 * and calls Init, which assigns depths, lists the form in AllFrmArr and deactivates its node. Show
 * claims the collider, hides the layer's other forms and activates the node; Hide passes the
 * collider to the next form and deactivates the node. Back() holds the collider and its owner, and
 * AllFrmArr is the list searched for both the siblings and the next owner, so Init has to come
 * before Show.
 */
#include "ui/form/ui_frm_base.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/render/physics.h"
#include "engine/ui/sprites.h"
#include "engine/ui/widget.h"
#include "net/controller_services.h"

namespace mj {

namespace {

struct BackCollider {
    eng::NodeRef node;  // the template's root, which carries the panel
    eng::NodeRef owner;
};

BackCollider& Back() {
    static BackCollider b;
    return b;
}

void FireOnce(eng::Event<>& event) {
    event.Raise();
    event.Clear();
}

}  // namespace

std::vector<eng::Ref<UIFrmBase>>& UIFrmBase::AllFrmArr() {
    static std::vector<eng::Ref<UIFrmBase>> forms;
    return forms;
}

eng::UIPanel* UIFrmBase::backImg() {
    auto n = Back().node.lock();
    return n ? n->GetComponent<eng::UIPanel>() : nullptr;
}

eng::Node* UIFrmBase::backObj() {
    return Back().owner.lock().get();
}

// Layer values cannot index depthArr directly, because None (0) and BackGround (1) swap places:
// BackGround draws from 0 and None from 200.
int UIFrmBase::DepthSlot(UILayer layer) {
    switch (layer) {
        case UILayer::BackGround:
            return 0;
        case UILayer::None:
            return 1;
        case UILayer::Game:
            return 2;
        case UILayer::Oper:
            return 3;
        case UILayer::MsgBox:
            return 4;
        case UILayer::OptTop:
            return 5;
    }
    return 0;
}

void UIFrmBase::ResetForTests() {
    AllFrmArr().clear();
    Back() = {};
    depthArr = {0, 200, 400, 600, 800, 1000};
    normalScreenWidth = kReferenceWidth;
    normalScreenHeight = kReferenceHeight;
}

void UIFrmBase::ReadBaseFields(eng::FieldReader& f) {
    f.Enum("uilayer", uilayer,
           {{"None", UILayer::None},
            {"BackGround", UILayer::BackGround},
            {"Game", UILayer::Game},
            {"Oper", UILayer::Oper},
            {"MsgBox", UILayer::MsgBox},
            {"OptTop", UILayer::OptTop}});
    f("haveBackCollider", haveBackCollider);
}

void UIFrmBase::SetParent(eng::Node* root) {
    // Init is what normally sets tranSelf, but it runs last here, so the node is taken directly on
    // the first call.
    if (!tranSelf) tranSelf = node();
    tranSelf->SetParent(root);
    tranSelf->SetLocalPosition(glm::vec3(0.0f));
    tranSelf->SetLocalScale(glm::vec3(1.0f));
    Init();
}

// Inner panels take the band's next depths in tree order; a nested form's panels are its own.
static void CollectInnerPanels(eng::Node* n, bool isFormRoot, std::vector<eng::UIPanel*>& out) {
    if (!isFormRoot && !n->GetComponent<UIFrmBase>()) {
        if (auto* p = n->GetComponent<eng::UIPanel>()) out.push_back(p);
    }
    for (const auto& c : n->children()) CollectInnerPanels(c.get(), false, out);
}

void UIFrmBase::Init() {
    if (haveInit) return;
    haveInit = true;
    objSelf = node();
    tranSelf = node();
    // A reference, so each increment lasts for the next form of the band. With the Game counter at
    // 400 and two inner panels, the root gets 400, the panels 401 and 402, and the counter ends at
    // 404.
    auto& counter = depthArr[static_cast<std::size_t>(DepthSlot(uilayer))];
    panel = node()->GetComponent<eng::UIPanel>();
    if (!panel) {
        eng::Log::Error("UIFrmBase.Init: form {} has no panel on its root", node()->name());
    } else {
        panel->SetDepth(counter);
    }
    ++counter;
    std::vector<eng::UIPanel*> inner;
    CollectInnerPanels(node(), true, inner);
    for (auto* p : inner) p->SetDepth(counter++);
    // The back collider goes one below a form's root panel, so the spare 403 in that example keeps
    // it off the previous form's last panel at 402.
    ++counter;  // one spare depth after the form
    auto& all = AllFrmArr();
    if (std::none_of(all.begin(), all.end(),
                     [this](const eng::Ref<UIFrmBase>& f) { return f.get() == this; })) {
        all.emplace_back(this);
    }
    // Set directly rather than through Hide, which would raise eventFrmHide.
    node()->SetActive(false);
}

void UIFrmBase::EnsureBackCollider(eng::Node* formRoot) {
    // The reference expires with the node, so a collider lost with its parent is built anew on the
    // next claim.
    if (Back().node.lock()) return;
    eng::Node* inst = eng::UITemplate::Instantiate(kBackColliderTemplate, formRoot);
    if (!inst) {
        eng::Log::Error("UIFrmBase.Show: the back collider template {} is missing", kBackColliderTemplate);
        return;
    }
    inst->SetLocalPosition(glm::vec3(0.0f));
    inst->SetLocalScale(glm::vec3(1.0f));
    Back().node = inst->ref();
    // A good moment to let go of what earlier screens loaded and no longer use.
    if (net::ControllerServices::releaseUnusedResources) net::ControllerServices::releaseUnusedResources();
    if (eng::Node* blocker = inst->child(0)) {
        const float w = static_cast<float>(normalScreenWidth + 5),
                    h = static_cast<float>(normalScreenHeight + 5);
        if (auto* sprite = blocker->GetComponent<eng::UIWidget>()) sprite->SetSize(w, h);
        if (auto* box = blocker->GetComponent<eng::BoxCollider>()) box->size = glm::vec3(w, h, 0.0f);
    }
}

void UIFrmBase::ClaimBackCollider() {
    EnsureBackCollider(node()->parent());
    auto back = Back().node.lock();
    if (!back || !panel) return;
    Back().owner = node()->ref();
    back->SetActive(true);
    if (auto* p = back->GetComponent<eng::UIPanel>()) p->SetDepth(panel->depth() - 1);
}

void UIFrmBase::Show() {
    if (node()->activeSelf() || anistate == kShowing) return;
    anistate = kShowing;
    // Claimed before the siblings are hidden: they then no longer own the collider, and their Hide
    // does not pass it on to some other form.
    if (haveBackCollider) ClaimBackCollider();
    if (uilayer != UILayer::None) {
        // Copied: a hide may show or register another form.
        auto forms = AllFrmArr();
        for (auto& ref : forms) {
            UIFrmBase* other = ref.get();
            if (other && other != this && other->uilayer == uilayer) other->Hide();
        }
    }
    node()->SetActive(true);
    showDone();
}

// Drops dead entries and sorts the shared list in place, topmost first, so a caller walking
// AllFrmArr needs its own copy. If forms at 600 and 404 are shown and the one at 600 leaves, the
// collider moves to 403.
void UIFrmBase::HandBackColliderOn(const UIFrmBase* leaving) {
    auto& all = AllFrmArr();
    std::erase_if(all, [](const eng::Ref<UIFrmBase>& f) { return !f; });
    std::stable_sort(all.begin(), all.end(), [](const eng::Ref<UIFrmBase>& a, const eng::Ref<UIFrmBase>& b) {
        const int da = a->panel ? a->panel->depth() : 0, db = b->panel ? b->panel->depth() : 0;
        return da > db;
    });
    UIFrmBase* next = nullptr;
    for (auto& ref : all) {
        UIFrmBase* f = ref.get();
        if (f && f != leaving && f->node()->activeSelf() && f->haveBackCollider) {
            next = f;
            break;
        }
    }
    if (auto back = Back().node.lock()) {
        if (next && next->panel) {
            Back().owner = next->node()->ref();
            if (auto* p = back->GetComponent<eng::UIPanel>()) p->SetDepth(next->panel->depth() - 1);
        } else {
            back->SetActive(false);  // the owner is kept, as a hide-all leaves it
        }
    }
}

void UIFrmBase::ReleaseStrandedBackCollider() {
    auto back = Back().node.lock();
    if (!back || !back->activeSelf()) return;
    if (auto owner = Back().owner.lock(); owner && owner->activeSelf()) return;
    HandBackColliderOn(nullptr);
}

void UIFrmBase::Hide() {
    if (!node()->activeSelf() || anistate == kHiding) return;
    anistate = kHiding;
    if (haveBackCollider && backObj() == node()) HandBackColliderOn(this);
    hideDone();
}

void UIFrmBase::hideDone() {
    anistate = kIdle;
    // The handlers run while the node is still active, so Visible() is true inside them and a Show
    // of this same form returns early.
    FireOnce(eventFrmHide);
    node()->SetActive(false);
}

void UIFrmBase::showDone() {
    anistate = kIdle;
    FireOnce(eventFrmShow);
}

}  // namespace mj
