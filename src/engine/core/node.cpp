/*
 * Builds and changes the node tree, and keeps activation, world matrices and component callbacks
 * in line with it. Parents hold their children by shared pointer, roots are held by a scene, and
 * the links upward are raw pointers. A change of parent or active flag flows down through
 * UpdateActive, which calls the component callbacks. A change of transform only marks the subtree
 * dirty, and the matrices are worked out again when next read. Destruction is queued in World,
 * whose flush calls NotifyDestroy and then cuts the node from its parent or scene.
 */
#include "engine/core/node.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/matrix_decompose.hpp>

#include "engine/core/scene.h"

namespace eng {

Node* Node::Create(std::string name, Node* parent) {
    NodePtr n(new Node(std::move(name)));
    Node* raw = n.get();
    if (parent) {
        raw->parent_ = parent;
        // Under an inactive parent the node starts inactive, so components added to it are not
        // awoken until UpdateActive turns it on.
        raw->activeInHierarchy_ = parent->activeInHierarchy_;
        parent->children_.push_back(std::move(n));
    } else {
        raw->activeInHierarchy_ = true;
        SceneManager::Current().Add(std::move(n));
    }
    return raw;
}

Node::~Node() = default;

std::string Node::Path() const {
    std::string p = name_;
    for (const Node* n = parent_; n; n = n->parent_) p = n->name_ + "/" + p;
    return p;
}

Node* Node::Root() {
    Node* n = this;
    while (n->parent_) n = n->parent_;
    return n;
}

// Only a root has scene_ set, so the walk goes to the top first; the result is null for a tree
// that is in no scene.
Scene* Node::scene() const {
    const Node* n = this;
    while (n->parent_) n = n->parent_;
    return n->scene_;
}

void Node::SetParent(Node* newParent, bool keepWorld) {
    // A root of another scene does not stop here when the new parent is null: it moves to the
    // current scene.
    if (newParent == parent_ && (newParent || scene_ == &SceneManager::Current())) return;
    for (Node* a = newParent; a; a = a->parent_) {
        if (a == this) return;  // would make a cycle
    }
    // Read before the links change, because afterwards it would be worked out from the new parent.
    // It also leaves this node clean, so that MarkDirty below does not return early.
    const glm::mat4 world = localToWorld();
    // Holds the node alive while neither the old owner nor the new one has it.
    NodePtr self;
    if (parent_) {
        auto& sib = parent_->children_;
        auto it = std::find_if(sib.begin(), sib.end(), [this](const NodePtr& c) { return c.get() == this; });
        self = std::move(*it);
        sib.erase(it);
    } else if (scene_) {
        self = scene_->Remove(this);
    } else {
        self = shared_from_this();
    }
    parent_ = newParent;
    if (newParent) {
        newParent->children_.push_back(std::move(self));
    } else {
        SceneManager::Current().Add(std::move(self));
    }
    if (keepWorld) {
        // A node at world x = 5 that moves under an unrotated, unscaled parent at x = 2 gets local
        // x = 3. Skew and perspective from the decomposition are dropped, as a node has no place
        // for them.
        const glm::mat4 local = newParent ? newParent->worldToLocal() * world : world;
        glm::vec3 skew;
        glm::vec4 persp;
        glm::decompose(local, localScale_, localRotation_, localPosition_, skew, persp);
    }
    MarkDirty();
    UpdateActive(newParent ? newParent->activeInHierarchy_ : true);
}

// Follows the first live child of each name and does not go back to try a later one of the same
// name. An empty path gives this node. A node queued for destruction is still found until the
// flush marks it destroyed.
Node* Node::Find(std::string_view path) const {
    const Node* n = this;
    while (!path.empty() && n) {
        const auto slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const Node* next = nullptr;
        for (auto& c : n->children_) {
            if (c->name_ == part && !c->destroyed_) {
                next = c.get();
                break;
            }
        }
        n = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Node*>(n);
}

int Node::SiblingIndex() const {
    // A node with neither parent nor scene looks through its own children, does not find itself
    // and gets 0.
    const auto& sib = parent_ ? parent_->children_ : (scene_ ? scene_->roots_ : children_);
    for (std::size_t i = 0; i < sib.size(); ++i) {
        if (sib[i].get() == this) return static_cast<int>(i);
    }
    return 0;
}

void Node::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& sib = parent_->children_;
    auto it = std::find_if(sib.begin(), sib.end(), [this](const NodePtr& c) { return c.get() == this; });
    NodePtr self = std::move(*it);
    sib.erase(it);
    // The index counts places after the node was taken out: in a, b, c, moving a to 1 gives b, a,
    // c. An index past the end puts it last.
    index = std::clamp(index, 0, static_cast<int>(sib.size()));
    sib.insert(sib.begin() + index, std::move(self));
}

// A node counts as a child of itself, and a null ancestor gives false.
bool Node::IsChildOf(const Node* ancestor) const {
    for (const Node* n = this; n; n = n->parent_) {
        if (n == ancestor) return true;
    }
    return false;
}

void Node::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    UpdateActive(parent_ ? parent_->activeInHierarchy_ : true);
}

void Node::UpdateActive(bool parentActive) {
    const bool now = parentActive && activeSelf_ && !destroyed_;
    // Descendants depend on this node only through activeInHierarchy_, so if that stays the same
    // the whole subtree can be skipped.
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    // Copies, since a callback may add or remove components and children.
    auto comps = components_;
    for (auto& c : comps) {
        if (c->destroyed_) continue;
        if (now) {
            if (!c->awoken_) {
                c->awoken_ = true;
                c->Awake();
            }
            // Tests the current state again because Awake may have disabled the component or
            // switched the node off.
            if (c->enabled_ && !c->enabledCalled_ && activeInHierarchy_) {
                c->enabledCalled_ = true;
                c->OnEnable();
            }
        } else {
            // Tasks of the component stop before OnDisable runs, and also when it was never
            // enabled.
            TaskScheduler::StopAll(c.get());
            if (c->enabledCalled_) {
                c->enabledCalled_ = false;
                c->OnDisable();
            }
        }
    }
    auto kids = children_;
    // Passes the state as it is now, not `now`, since a callback above may have changed it through
    // a nested call.
    for (auto& ch : kids) ch->UpdateActive(activeInHierarchy_);
}

void Node::SetLayerRecursive(int layer) {
    layer_ = layer;
    for (auto& c : children_) c->SetLayerRecursive(layer);
}

void Node::MarkDirty() {
    // A dirty node has only dirty descendants, because reading a child's matrix cleans its
    // ancestors first. That makes it right to stop here.
    if (dirty_) return;
    dirty_ = true;
    for (auto& c : children_) c->MarkDirty();
}

void Node::SetLocalPosition(const glm::vec3& p) {
    localPosition_ = p;
    // Cleared so that MarkDirty does not return at once and its walk reaches the children. The
    // other two setters do the same.
    dirty_ = false;
    MarkDirty();
}
void Node::SetLocalRotation(const glm::quat& q) {
    localRotation_ = q;
    dirty_ = false;
    MarkDirty();
}
void Node::SetLocalScale(const glm::vec3& s) {
    localScale_ = s;
    dirty_ = false;
    MarkDirty();
}

// Scale applies first, then rotation, then translation, then the parent's matrix. The reference
// points at the cached matrix, so a later read after a move changes what it shows.
const glm::mat4& Node::localToWorld() const {
    if (dirty_) {
        glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                          glm::scale(glm::mat4(1.0f), localScale_);
        world_ = parent_ ? parent_->localToWorld() * local : local;
        dirty_ = false;
    }
    return world_;
}

glm::mat4 Node::worldToLocal() const {
    return glm::inverse(localToWorld());
}

glm::vec3 Node::position() const {
    return glm::vec3(localToWorld()[3]);
}

// Multiplies the local rotations from the root down instead of taking them from the matrix, so
// scale has no effect on the result.
glm::quat Node::rotation() const {
    glm::quat q = localRotation_;
    for (const Node* n = parent_; n; n = n->parent_) q = n->localRotation_ * q;
    return q;
}

// Multiplies axis by axis and ignores rotation, so under a rotated parent with uneven scale it is
// only an approximation.
glm::vec3 Node::lossyScale() const {
    glm::vec3 s = localScale_;
    for (const Node* n = parent_; n; n = n->parent_) s *= n->localScale_;
    return s;
}

void Node::SetPosition(const glm::vec3& world) {
    SetLocalPosition(parent_ ? glm::vec3(parent_->worldToLocal() * glm::vec4(world, 1.0f)) : world);
}

// Undoes the parent's rotation first, so that rotation() gives back the value passed in.
void Node::SetRotation(const glm::quat& world) {
    SetLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * world : world);
}

glm::vec3 Node::TransformPoint(const glm::vec3& local) const {
    return glm::vec3(localToWorld() * glm::vec4(local, 1.0f));
}

glm::vec3 Node::InverseTransformPoint(const glm::vec3& world) const {
    return glm::vec3(worldToLocal() * glm::vec4(world, 1.0f));
}

glm::quat Node::EulerToQuat(const glm::vec3& d) {
    const glm::vec3 r = glm::radians(d);
    const glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
    const glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
    const glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
    return qy * qx * qz;
}

// Inverse of EulerToQuat, for the order y * x * z, where row 1, column 2 of the matrix is minus
// the sine of x. The angles come back from 0 up to 360: -30 becomes 330.
glm::vec3 Node::QuatToEuler(const glm::quat& q) {
    const glm::mat3 m = glm::mat3_cast(q);
    auto M = [&](int r, int c) { return m[c][r]; };
    // Rounding can push the value just past 1, for which asin gives NaN.
    const float sx = std::clamp(-M(1, 2), -1.0f, 1.0f);
    float x = std::asin(sx), y, z;
    if (std::abs(sx) < 0.9999f) {
        y = std::atan2(M(0, 2), M(2, 2));
        z = std::atan2(M(1, 0), M(1, 1));
    } else {
        // Near x = 90 or -90 degrees, y and z turn about the same axis and cannot be told apart,
        // so z is set to 0 and y takes the whole turn.
        y = std::atan2(-M(2, 0), M(0, 0));
        z = 0;
    }
    auto wrap = [](float deg) { return deg < 0 ? deg + 360.0f : deg; };
    return {wrap(glm::degrees(x)), wrap(glm::degrees(y)), wrap(glm::degrees(z))};
}

// The component is linked, owned and registered before Awake, so Awake can already use its node
// and find it there. On an inactive node, Awake and OnEnable wait for UpdateActive.
void Node::Attach(std::shared_ptr<Component> c) {
    Component* raw = c.get();
    raw->node_ = this;
    components_.push_back(std::move(c));
    World::Register(raw);
    if (activeInHierarchy_) {
        raw->awoken_ = true;
        raw->Awake();
        if (raw->enabled_ && !raw->destroyed_ && activeInHierarchy_) {
            raw->enabledCalled_ = true;
            raw->OnEnable();
        }
    }
}

void Node::DestroyComponent(Component* c) {
    for (auto& own : components_) {
        if (own.get() == c && !c->destroyed_) World::QueueDestroy(own);
    }
}

void Node::Destroy() {
    if (destroyed_) return;
    // destroyed_ stays false until the flush, so two calls in a frame queue the node twice; the
    // second NotifyDestroy returns at once.
    World::QueueDestroy(shared_from_this());
}

// Ends this node's components first, then the children's. The flag is set before any callback, so
// a nested call returns at once, and the subtree stays linked while the callbacks run.
void Node::NotifyDestroy() {
    if (destroyed_) return;
    destroyed_ = true;
    auto comps = components_;
    for (auto& c : comps) World::EndComponent(c.get());
    auto kids = children_;
    for (auto& ch : kids) ch->NotifyDestroy();
    activeInHierarchy_ = false;
}

namespace {
std::vector<std::string>& LayerNames() {
    static std::vector<std::string> names{"Default"};
    return names;
}
}  // namespace

int Layers::Get(std::string_view name) {
    auto& names = LayerNames();
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] == name) return static_cast<int>(i);
    }
    // Mask shifts a 32-bit value by the layer number, so 31 is the highest. Once 32 names are
    // taken, each further name gets 31 as well.
    if (names.size() >= 32) return 31;
    names.emplace_back(name);
    return static_cast<int>(names.size() - 1);
}

std::string Layers::Name(int layer) {
    auto& names = LayerNames();
    return layer >= 0 && layer < static_cast<int>(names.size()) ? names[static_cast<std::size_t>(layer)]
                                                                : std::to_string(layer);
}

}  // namespace eng
