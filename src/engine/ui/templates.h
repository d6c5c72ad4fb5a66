#pragma once
// Templates: node trees in JSON, loaded by resource path ("UIPrefabs/UIFrmTips" is the file
// UIPrefabs/UIFrmTips.json), with includes of other templates and overrides; see docs/templates.md.
//
// Component types are registered by name with a function that reads their fields. Game code adds
// its own types the same way, forms with the methods their buttons call by name:
//
//   UITypes::Register<UIFrmTips>("UIFrmTips",
//       [](UIFrmTips& c, FieldReader& f) { f.Child("lbText", c.lbText); },
//       {{"sm_OK_click", &UIFrmTips::sm_OK_click}});
//
// A template that cannot be read (bad JSON, unknown type, wrong field type, an include that is
// missing or includes itself) gives one logged line naming the file and the fault, and nothing is
// created. A child reference or handler that does not resolve is logged by name and left empty; the
// tree is still made. Loaded files, and the pictures they show as textures, are cached for the rest
// of the run.

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/node.h"

namespace eng {

class FieldReader {
  public:
    [[nodiscard]] bool Has(std::string_view name) const;
    // Each reads the field when the template has it and leaves the value otherwise.
    void operator()(std::string_view name, int& out);
    void operator()(std::string_view name, float& out);
    void operator()(std::string_view name, bool& out);
    void operator()(std::string_view name, std::string& out);
    void operator()(std::string_view name, std::size_t& out);
    void operator()(std::string_view name, glm::vec2& out);
    void operator()(std::string_view name, glm::vec3& out);
    void operator()(std::string_view name, glm::vec4& out);
    // A colour as "rrggbb", "rrggbbaa" or [r, g, b(, a)] in 0..1.
    void Color(std::string_view name, glm::vec4& out);
    template <class E>
    void Enum(std::string_view name, E& out, std::initializer_list<std::pair<std::string_view, E>> values) {
        std::string s;
        if (!Has(name)) return;
        (*this)(name, s);
        for (const auto& [k, v] : values) {
            if (k == s) {
                out = v;
                return;
            }
        }
        Fail(name, "unknown value \"" + s + "\"");
    }
    // A node by path from the component's node; an empty path is the node itself. When the field is
    // absent the default path is used (pass none to leave the reference empty).
    // The bind function returns a fault, or an empty text when the node suits.
    void ChildNode(std::string_view name, std::function<std::string(Node*)> bind,
                   std::string_view defaultPath = {});
    template <class W>
    void Child(std::string_view name, Ref<W>& out, std::string_view defaultPath = {}) {
        ChildNode(
            name,
            [&out](Node* node) -> std::string {
                out = node->GetComponent<W>();
                return out ? std::string() : std::string("has not the component the field needs");
            },
            defaultPath);
    }
    void Child(std::string_view name, NodeRef& out, std::string_view defaultPath = {}) {
        ChildNode(
            name,
            [&out](Node* node) -> std::string {
                out = node->ref();
                return {};
            },
            defaultPath);
    }
    // A method of a component on this node or above it, by the name the field gives.
    template <class... A>
    void Handler(std::string_view name, Event<A...>& event) {
        HandlerImpl(name, [&event](std::function<void()> call) {
            (void)event.Subscribe([call = std::move(call)](A...) { call(); });
        });
    }
    // The file and node being read, for messages.
    [[nodiscard]] std::string Where() const;

    struct Impl;
    explicit FieldReader(Impl* impl) : impl_(impl) {}

  private:
    void HandlerImpl(std::string_view name, std::function<void(std::function<void()>)> bind);
    void Fail(std::string_view field, const std::string& what);
    // One plain field of type T; a value of another kind fails with wanted.
    template <class T>
    void Scalar(std::string_view name, T& out, const char* wanted);
    Impl* impl_;
};

class UITypes {
  public:
    using Reader = std::function<void(Component&, FieldReader&)>;
    using Method = std::function<void(Component&)>;

    template <class T>
    static bool Register(std::string name, std::function<void(T&, FieldReader&)> fields = {},
                         std::initializer_list<std::pair<std::string_view, void (T::*)()>> methods = {}) {
        Entry e;
        e.name = name;
        e.type = std::type_index(typeid(T));
        e.create = [](Node& n) -> Component* { return n.AddComponent<T>(); };
        if (fields) e.read = [fields](Component& c, FieldReader& f) { fields(static_cast<T&>(c), f); };
        for (const auto& [mname, method] : methods) {
            e.methods.emplace_back(std::string(mname),
                                   [m = method](Component& c) { (static_cast<T&>(c).*m)(); });
        }
        Add(std::move(e));
        return true;
    }
    // Adds methods to a registered type, e.g. handlers a form gets from its base class.
    template <class T>
    static void AddMethod(std::string_view type, std::string_view name, void (T::*m)()) {
        AddMethodImpl(type, std::string(name), [m](Component& c) { (static_cast<T&>(c).*m)(); });
    }
    [[nodiscard]] static bool Has(std::string_view name);

    struct Entry {
        std::string name;
        std::type_index type = std::type_index(typeid(void));
        std::function<Component*(Node&)> create;
        Reader read;
        std::vector<std::pair<std::string, Method>> methods;
    };
    [[nodiscard]] static const Entry* Find(std::string_view name);
    [[nodiscard]] static const Entry* Find(std::type_index type);

  private:
    static void Add(Entry e);
    static void AddMethodImpl(std::string_view type, std::string name, Method m);
};

class UITemplate {
  public:
    // Makes the template's tree under parent (a root of the current scene when null). Null when
    // the template is broken; see LastErrors.
    static Node* Instantiate(std::string_view path, Node* parent = nullptr);
    // Makes a tree from JSON text; name is used in messages and for relative includes.
    static Node* FromText(std::string_view text, std::string_view name, Node* parent = nullptr);
    // The lines the last call logged: the fault of a broken template, or the missing names.
    [[nodiscard]] static const std::vector<std::string>& LastErrors();
    // Forgets cached files, for tests that write templates.
    static void ClearCache();
};

// Registers a component type from a file that is linked into the program anyway.
#define MJ_UI_TYPE(Type, ...) \
    [[maybe_unused]] static const bool kRegistered##Type = ::eng::UITypes::Register<Type>(#Type, __VA_ARGS__)

}  // namespace eng
