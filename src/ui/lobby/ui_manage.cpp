#include "ui/lobby/ui_manage.h"

#include "engine/core/scene.h"
#include "engine/ui/root.h"

namespace mj {

UIManage& UIManage::Self() {
    return *self_;
}

UIManage* UIManage::Create() {
    if (self_) return self_;
    eng::Node* n = eng::Node::Create("UIManage");
    eng::SceneManager::DontDestroyOnLoad(n);
    auto* m = n->AddComponent<UIManage>();
    if (auto* ui = eng::UIRoot::Get()) {
        eng::Node* forms = eng::Node::Create("UIFormRoot", ui->content());
        forms->SetLayer(eng::UIRoot::Layer());
        m->root = forms->ref();
        m->ApplyScreenSize(ui->screenSize().x, ui->screenSize().y);
    }
    return m;
}

void UIManage::Awake() {
    if (!self_) self_ = this;
}

void UIManage::OnDestroy() {
    if (self_ == this) self_ = nullptr;
}

void UIManage::ApplyScreenSize(int pixelWidth, int pixelHeight) {
    const eng::VirtualScreen vs = eng::UIRoot::ComputeVirtualScreen(pixelWidth, pixelHeight);
    UIFrmBase::normalScreenWidth = vs.width;
    UIFrmBase::normalScreenHeight = vs.height;
    if (auto r = root.lock()) r->SetLocalScale(glm::vec3(vs.contentScale));
}

void UIManage::HideAll() {
    for (auto& [name, form] : dicFrmArr_) {
        if (form && form->Visible()) form->node()->SetActive(false);
    }
}

}  // namespace mj
