#pragma once
// The base of every form: a component on the root node of a form template.
//
// A form is set up once (Init: draw depths from its layer's band, then hidden), then shown and
// hidden for the rest of the run; forms are never destroyed by the client. Showing a form hides
// the other forms of its layer (except on the None layer). One shared full-screen back collider
// lies directly under the topmost shown form that wants it and blocks touches to everything below.
// eventFrmShow and eventFrmHide fire once and are then cleared.
//
// A form class registers with RegisterForm, which reads the two base fields every form template
// sets ("uilayer", "haveBackCollider") before the form's own fields.

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/node.h"
#include "engine/ui/templates.h"

namespace eng {
class UIPanel;
}

namespace mj {

enum class UILayer : std::int32_t { None = 0, BackGround = 1, Game = 2, Oper = 3, MsgBox = 4, OptTop = 5 };

// A form was shown or hidden.
using UIFrmDone = std::function<void()>;
// A dialog's answer; each form fixes what its values mean.
using UIFrmOperRet = std::function<void(int)>;

class UIFrmBase : public eng::Component {
  public:
    static constexpr int kReferenceWidth = 854;
    static constexpr int kReferenceHeight = 480;
    static constexpr const char* kBackColliderTemplate = "UIPrefabs/backCollider";

    enum AniState : std::uint8_t { kIdle = 0, kShowing = 1, kHiding = 2 };

    UILayer uilayer = UILayer::Game;
    bool haveBackCollider = true;
    eng::Ref<eng::UIPanel> panel;
    eng::Node* objSelf = nullptr;
    eng::Node* tranSelf = nullptr;
    std::uint8_t anistate = kIdle;
    bool haveInit = false;

    // The virtual screen in layout units; the form manager sets them from the window.
    static inline int normalScreenWidth = kReferenceWidth;
    static inline int normalScreenHeight = kReferenceHeight;
    // The counters of the six depth bands; they only grow.
    static inline std::array<int, 6> depthArr{0, 200, 400, 600, 800, 1000};

    virtual void Init();
    virtual void Show();
    virtual void Hide();
    virtual void DestroySelf() {}
    virtual void hideDone();
    virtual void showDone();

    [[nodiscard]] bool Visible() const { return node() && node()->activeSelf(); }
    // Puts the form under root at the origin with unit scale, then runs Init.
    void SetParent(eng::Node* root);

    // One-shot: raised on the next show (hide) and then cleared, so a handler attached while
    // they run is dropped with the rest.
    eng::Event<> eventFrmShow;
    eng::Event<> eventFrmHide;

    // Every form that has run Init.
    [[nodiscard]] static std::vector<eng::Ref<UIFrmBase>>& AllFrmArr();
    // The shared back collider's panel and its current owner.
    [[nodiscard]] static eng::UIPanel* backImg();
    [[nodiscard]] static eng::Node* backObj();
    // The band slot of a layer (None uses slot 1, BackGround slot 0).
    [[nodiscard]] static int DepthSlot(UILayer layer);
    // A hide-all deactivates forms without handing the back collider on, so it may be left
    // blocking a screen that no shown form of it lies over: this hands it to the topmost shown form
    // that wants it, or puts it away. Nothing changes while its owner is shown.
    static void ReleaseStrandedBackCollider();
    // Forgets every form and the back collider, and restarts the bands, for tests.
    static void ResetForTests();

    // Registers a form class for templates: the base fields, then the class's own.
    template <class T>
    static bool RegisterForm(std::string name, std::function<void(T&, eng::FieldReader&)> fields = {},
                             std::initializer_list<std::pair<std::string_view, void (T::*)()>> methods = {}) {
        return eng::UITypes::Register<T>(
            std::move(name),
            [fields](T& form, eng::FieldReader& f) {
                form.ReadBaseFields(f);
                if (fields) fields(form, f);
            },
            methods);
    }

  private:
    void ReadBaseFields(eng::FieldReader& f);
    void ClaimBackCollider();
    // Gives the back collider to the topmost shown form (other than leaving) that wants it, or
    // deactivates it when there is none.
    static void HandBackColliderOn(const UIFrmBase* leaving);
    static void EnsureBackCollider(eng::Node* formRoot);
};

}  // namespace mj
