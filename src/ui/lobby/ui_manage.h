#pragma once
// The form manager: creates each form class on first use from its template "UIPrefabs/<class>",
// caches it for the rest of the run and puts it under the form root. It is also the lobby
// controller (its handlers of the controller's events) and switches between the hall and the
// table. One instance, on a node kept across scene loads; reached through Self().

#include <map>
#include <string>

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/ui/templates.h"
#include "ui/form/ui_frm_base.h"

namespace mj {

// The template name of a form class: the class's own name, as registered with RegisterForm.
template <class T>
[[nodiscard]] std::string FormName() {
    const auto* entry = eng::UITypes::Find(std::type_index(typeid(T)));
    return entry ? entry->name : std::string();
}

class UIManage : public eng::Component {
  public:
    static constexpr const char* kTemplateFolder = "UIPrefabs/";

    // The node every form goes under.
    eng::NodeRef root;
    int currScene = 0;  // 0 the hall, 1 the table

    [[nodiscard]] static UIManage& Self();
    [[nodiscard]] static bool Exists() { return self_ != nullptr; }
    // Makes the manager on a kept node with its form root under the widget root.
    static UIManage* Create();

    // The one instance of form T, made from its template when needed; null when the template is
    // missing or broken (nothing is cached then).
    template <class T>
    T* GetFrm() {
        const std::string key = FormName<T>();
        auto it = dicFrmArr_.find(key);
        if (it != dicFrmArr_.end()) {
            if (auto* live = it->second.get()) return dynamic_cast<T*>(live);
        }
        T* form = Load<T>(key);
        if (form) dicFrmArr_[key] = eng::Ref<UIFrmBase>(form);
        return form;
    }
    // -1 never made (or destroyed), 1 shown, 0 hidden; never makes the form.
    template <class T>
    [[nodiscard]] int GetFrmState() const {
        auto it = dicFrmArr_.find(FormName<T>());
        if (it == dicFrmArr_.end() || !it->second) return -1;
        return it->second->Visible() ? 1 : 0;
    }
    // Deactivates every shown form at once: no hide runs, no callback fires, the back collider stays.
    void HideAll();
    [[nodiscard]] int CurrScene() const { return currScene; }

    // The virtual screen for a window size; on near-4:3 windows the form root is scaled 0.8.
    void ApplyScreenSize(int pixelWidth, int pixelHeight);

    void Awake() override;
    void OnDestroy() override;

  private:
    template <class T>
    T* Load(const std::string& key) {
        eng::Node* parent = root.lock().get();
        eng::Node* n = eng::UITemplate::Instantiate(kTemplateFolder + key, parent);
        if (!n) return nullptr;
        T* form = n->GetComponent<T>();
        if (!form) {
            eng::Log::Error("UIManage.GetFrm: template {}{} carries no {}", kTemplateFolder, key, key);
            n->Destroy();
            return nullptr;
        }
        form->SetParent(parent);
        return form;
    }
    std::map<std::string, eng::Ref<UIFrmBase>> dicFrmArr_;
    static inline UIManage* self_ = nullptr;
};

}  // namespace mj
