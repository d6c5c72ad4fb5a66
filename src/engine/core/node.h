#pragma once
// Scene nodes: a tree of named nodes with transforms, activation, render layers and components.
//
// A parent owns its children and a node owns its components. Nodes without a parent are roots of
// a scene (see scene.h). Destroy() is deferred to the end of the frame, so a node that destroys
// itself from a handler stays valid until the handler returns. Hold a NodeRef across frames.
//
// Space is left-handed: x right, y up, z forward. Euler angles are in degrees and apply z, then x,
// then y.

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"

namespace eng {

class Node;
using NodePtr = std::shared_ptr<Node>;
using NodeRef = std::weak_ptr<Node>;
class Scene;

class Node : public std::enable_shared_from_this<Node> {
  public:
    // A new active root node in the current scene, or a child of parent.
    static Node* Create(std::string name, Node* parent = nullptr);
    ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    [[nodiscard]] const std::string& name() const { return name_; }
    void SetName(std::string n) { name_ = std::move(n); }
    // The names from the root down, joined with '/'.
    [[nodiscard]] std::string Path() const;

    // Tree.
    [[nodiscard]] Node* parent() const { return parent_; }
    [[nodiscard]] std::size_t childCount() const { return children_.size(); }
    [[nodiscard]] Node* child(std::size_t i) const {
        return i < children_.size() ? children_[i].get() : nullptr;
    }
    [[nodiscard]] const std::vector<NodePtr>& children() const { return children_; }
    // Moves the node under another parent (null: a root of the current scene). With keepWorld
    // the world pose stays; otherwise the local values stay.
    void SetParent(Node* newParent, bool keepWorld = false);
    // A descendant by a '/'-separated path of child names, inactive ones included; null if none.
    [[nodiscard]] Node* Find(std::string_view path) const;
    [[nodiscard]] int SiblingIndex() const;
    void SetSiblingIndex(int index);
    [[nodiscard]] bool IsChildOf(const Node* ancestor) const;

    // Activation.
    [[nodiscard]] bool activeSelf() const { return activeSelf_; }
    [[nodiscard]] bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    // Render layer, 0..31; Layers names them.
    [[nodiscard]] int layer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer; }
    void SetLayerRecursive(int layer);

    // Transform.
    [[nodiscard]] const glm::vec3& localPosition() const { return localPosition_; }
    [[nodiscard]] const glm::quat& localRotation() const { return localRotation_; }
    [[nodiscard]] const glm::vec3& localScale() const { return localScale_; }
    void SetLocalPosition(const glm::vec3& p);
    void SetLocalRotation(const glm::quat& q);
    void SetLocalScale(const glm::vec3& s);
    void SetLocalEuler(const glm::vec3& degrees) { SetLocalRotation(EulerToQuat(degrees)); }
    [[nodiscard]] glm::vec3 localEuler() const { return QuatToEuler(localRotation_); }
    [[nodiscard]] const glm::mat4& localToWorld() const;
    [[nodiscard]] glm::mat4 worldToLocal() const;
    [[nodiscard]] glm::vec3 position() const;
    [[nodiscard]] glm::quat rotation() const;
    [[nodiscard]] glm::vec3 lossyScale() const;
    void SetPosition(const glm::vec3& world);
    void SetRotation(const glm::quat& world);
    [[nodiscard]] glm::vec3 TransformPoint(const glm::vec3& local) const;
    [[nodiscard]] glm::vec3 InverseTransformPoint(const glm::vec3& world) const;

    static glm::quat EulerToQuat(const glm::vec3& degrees);
    static glm::vec3 QuatToEuler(const glm::quat& q);

    // Components.
    template <class T, class... A>
    T* AddComponent(A&&... args) {
        auto c = std::make_shared<T>(std::forward<A>(args)...);
        T* raw = c.get();
        Attach(std::move(c));
        return raw;
    }
    template <class T>
    [[nodiscard]] T* GetComponent() const {
        for (auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        }
        return nullptr;
    }
    // This node's or the nearest descendant's, depth first; inactive ones only when asked.
    template <class T>
    [[nodiscard]] T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (auto& ch : children_) {
            if (auto* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
        }
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        }
        for (auto& ch : children_) ch->GetComponentsInChildren<T>(out, includeInactive);
    }
    template <class T>
    [[nodiscard]] T* GetComponentInParent() const {
        for (const Node* n = this; n; n = n->parent_) {
            if (auto* t = n->GetComponent<T>()) return t;
        }
        return nullptr;
    }
    [[nodiscard]] const std::vector<std::shared_ptr<Component>>& components() const { return components_; }
    // Removes one component at the end of the frame.
    void DestroyComponent(Component* c);

    // Destroys this node and its subtree at the end of the frame.
    void Destroy();
    [[nodiscard]] bool destroyed() const { return destroyed_; }
    [[nodiscard]] NodeRef ref() { return weak_from_this(); }
    [[nodiscard]] Scene* scene() const;

  private:
    friend class Scene;
    friend class World;
    explicit Node(std::string name) : name_(std::move(name)) {}
    void Attach(std::shared_ptr<Component> c);
    void MarkDirty();
    void UpdateActive(bool parentActive);
    void NotifyDestroy();
    Node* Root();

    std::string name_;
    Node* parent_ = nullptr;
    Scene* scene_ = nullptr;  // for roots
    std::vector<NodePtr> children_;
    std::vector<std::shared_ptr<Component>> components_;
    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale_{1.0f};
    mutable glm::mat4 world_{1.0f};
    mutable bool dirty_ = true;
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroyed_ = false;
};

// Named render layers, as "2d", "3d" or "UI".
class Layers {
  public:
    // The number of the named layer, giving a new one on first use; 0 is "Default".
    static int Get(std::string_view name);
    [[nodiscard]] static std::string Name(int layer);
    static constexpr unsigned Mask(int layer) { return 1u << static_cast<unsigned>(layer); }
};

}  // namespace eng
