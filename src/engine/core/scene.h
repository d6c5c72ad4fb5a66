#pragma once
// Scenes and the component world.
//
// A scene is a named set of root nodes, built by a registered function. Loading a scene in place
// of the others destroys every root but those kept with DontDestroyOnLoad; loading it beside them
// adds its roots. New roots go to the current scene.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/node.h"

namespace eng {

class Scene {
  public:
    explicit Scene(std::string name) : name_(std::move(name)) {}
    [[nodiscard]] const std::string& name() const { return name_; }
    [[nodiscard]] const std::vector<NodePtr>& roots() const { return roots_; }
    [[nodiscard]] Node* FindRoot(std::string_view name) const;

  private:
    friend class Node;
    friend class SceneManager;
    friend class World;
    void Add(NodePtr n);
    NodePtr Remove(Node* n);
    std::string name_;
    std::vector<NodePtr> roots_;
};

class SceneManager {
  public:
    enum class Mode { Single, Additive };
    using Builder = std::function<void(Scene&)>;

    static void Register(std::string name, Builder build);
    [[nodiscard]] static bool Has(std::string_view name);
    // Builds the scene now. Returns false for an unknown name.
    static bool Load(const std::string& name, Mode mode = Mode::Single);
    // Builds the scene at the start of the next frame, then calls done.
    static void LoadAsync(const std::string& name, Mode mode, std::function<void()> done = {});
    static void DontDestroyOnLoad(Node* root);

    [[nodiscard]] static Scene& Current();
    [[nodiscard]] static Scene& Persistent();
    [[nodiscard]] static std::vector<Scene*> Loaded();
    // A node by path from any loaded root, the first path segment naming the root.
    [[nodiscard]] static Node* Find(std::string_view path);
    // Runs queued asynchronous loads; called by the loop at the start of a frame.
    static void ProcessPending();
    // Destroys every scene and forgets the registrations, for tests.
    static void Reset();
};

// Every live component, in creation order; the loop drives them through this.
class World {
  public:
    static void Update();
    static void LateUpdate();
    static void FixedUpdate();
    // Runs the deferred destroys of nodes and components.
    static void FlushDestroyed();
    static void Quit();
    [[nodiscard]] static std::size_t ComponentCount();

  private:
    friend class Node;
    friend class Component;
    static void Register(Component* c);
    static void Unregister(Component* c);
    static void QueueDestroy(NodePtr n);
    static void QueueDestroy(std::shared_ptr<Component> c);
    static void RunStart(Component* c);
    // Ends a component's life: its tasks, OnDisable, OnDestroy; it no longer updates.
    static void EndComponent(Component* c);
};

}  // namespace eng
