/*
 * Holds the loaded scenes and drives the life of components from Start to OnDestroy. A load tears
 * down the old scenes, adds an empty one and lets the registered builder fill it; nodes created
 * without a parent go to the scene loaded last. World keeps a flat list of raw component pointers
 * and walks it for each kind of update. Destroy requests collect in queues, and FlushDestroyed
 * runs the end callbacks and then cuts the objects from the tree.
 */
#include "engine/core/scene.h"

#include <algorithm>
#include <map>

#include "engine/core/log.h"

namespace eng {

// ---- Scene ------------------------------------------------------------------------------------

Node* Scene::FindRoot(std::string_view name) const {
    for (auto& r : roots_) {
        if (r->name() == name && !r->destroyed()) return r.get();
    }
    return nullptr;
}

// The caller must have taken the node from its old owner first, as nothing here removes it from
// there.
void Scene::Add(NodePtr n) {
    n->scene_ = this;
    n->parent_ = nullptr;
    roots_.push_back(std::move(n));
}

// Hands ownership to the caller: if the result is dropped and nobody else holds the node, it ends
// there. Gives an empty pointer if the node is not a root of this scene.
NodePtr Scene::Remove(Node* n) {
    auto it = std::find_if(roots_.begin(), roots_.end(), [n](const NodePtr& r) { return r.get() == n; });
    if (it == roots_.end()) return {};
    NodePtr keep = std::move(*it);
    roots_.erase(it);
    keep->scene_ = nullptr;
    return keep;
}

// ---- SceneManager -----------------------------------------------------------------------------

namespace {

struct PendingLoad {
    std::string name;
    SceneManager::Mode mode;
    std::function<void()> done;
};

struct Scenes {
    std::map<std::string, SceneManager::Builder, std::less<>> builders;
    std::unique_ptr<Scene> persistent = std::make_unique<Scene>("DontDestroyOnLoad");
    std::vector<std::unique_ptr<Scene>> loaded;
    std::vector<PendingLoad> pending;

    // Current() takes the last entry of `loaded`, so there is one from the start, and Load and
    // Reset add a new one right after clearing.
    Scenes() { loaded.push_back(std::make_unique<Scene>("Untitled")); }
};

Scenes& S() {
    static Scenes s;
    return s;
}

// Destroy only queues the roots, so the list does not change under this loop; a flush has to
// follow.
void DestroyScene(Scene& scene) {
    for (auto& r : scene.roots()) r->Destroy();
}

}  // namespace

void SceneManager::Register(std::string name, Builder build) {
    S().builders[std::move(name)] = std::move(build);
}

bool SceneManager::Has(std::string_view name) {
    return S().builders.find(name) != S().builders.end();
}

bool SceneManager::Load(const std::string& name, Mode mode) {
    auto& s = S();
    auto it = s.builders.find(name);
    // An unknown name returns before anything is torn down, so the running scene stays.
    if (it == s.builders.end()) {
        Log::Error("SceneManager.Load: no scene named {}", name);
        return false;
    }
    if (mode == Mode::Single) {
        for (auto& sc : s.loaded) DestroyScene(*sc);
        // Flushed while the old scenes still exist, because the end callbacks may ask for
        // Current() and the roots point back to their scene.
        World::FlushDestroyed();
        s.loaded.clear();
    }
    // Added before the builder runs, so that root nodes it creates land in this scene.
    s.loaded.push_back(std::make_unique<Scene>(name));
    it->second(*s.loaded.back());
    return true;
}

void SceneManager::LoadAsync(const std::string& name, Mode mode, std::function<void()> done) {
    S().pending.push_back({name, mode, std::move(done)});
}

void SceneManager::ProcessPending() {
    // Takes the list out first: a load requested by a builder or by `done` waits for the next call
    // instead of changing the list being walked.
    auto pending = std::move(S().pending);
    S().pending.clear();
    for (auto& p : pending) {
        Load(p.name, p.mode);
        if (p.done) p.done();
    }
}

// Moves the whole tree that holds the node, not just the node, and runs no callbacks. The
// persistent scene is left out when Load clears the others.
void SceneManager::DontDestroyOnLoad(Node* root) {
    if (!root) return;
    while (root->parent()) root = root->parent();
    Scene* from = root->scene();
    if (!from || from == S().persistent.get()) return;
    NodePtr n = from->Remove(root);
    if (n) S().persistent->Add(std::move(n));
}

Scene& SceneManager::Current() {
    return *S().loaded.back();
}
Scene& SceneManager::Persistent() {
    return *S().persistent;
}

std::vector<Scene*> SceneManager::Loaded() {
    std::vector<Scene*> out{S().persistent.get()};
    for (auto& sc : S().loaded) out.push_back(sc.get());
    return out;
}

// Looks in the persistent scene first, then in the others in load order. For "A/B/C" it finds the
// root A and asks it for "B/C"; if that fails, the next scene is tried.
Node* SceneManager::Find(std::string_view path) {
    const auto slash = path.find('/');
    const std::string_view rootName = path.substr(0, slash);
    for (Scene* sc : Loaded()) {
        if (Node* r = sc->FindRoot(rootName)) {
            if (slash == std::string_view::npos) return r;
            if (Node* n = r->Find(path.substr(slash + 1))) return n;
        }
    }
    return nullptr;
}

// Also forgets the builders, so scenes must be registered again before a load. The scheduler stops
// last, after the end callbacks have run.
void SceneManager::Reset() {
    auto& s = S();
    DestroyScene(*s.persistent);
    for (auto& sc : s.loaded) DestroyScene(*sc);
    World::FlushDestroyed();
    s.loaded.clear();
    s.loaded.push_back(std::make_unique<Scene>("Untitled"));
    s.pending.clear();
    s.builders.clear();
    TaskScheduler::Shutdown();
}

// ---- World ------------------------------------------------------------------------------------

namespace {

struct Registry {
    std::vector<Component*> all;
    std::vector<NodePtr> doomedNodes;
    std::vector<std::shared_ptr<Component>> doomedComponents;
    bool dirty = false;
    int iterating = 0;  // compaction waits while a pass walks the list

    // Removing slots shifts the ones behind them, which would make a running pass skip components.
    // The count, not a flag, covers passes nested in one another.
    void Compact() {
        if (dirty && iterating == 0) {
            std::erase(all, nullptr);
            dirty = false;
        }
    }
};

// Never destroyed, like the task scheduler: nodes kept by other statics may end after it.
Registry& R() {
    static auto* r = new Registry;
    return *r;
}

template <class F>
void ForEachLive(F&& f) {
    auto& r = R();
    ++r.iterating;
    // The count is fixed here, so components added during the pass wait for the next one. Access
    // is by index because adding may move the vector's storage.
    const std::size_t n = r.all.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = r.all[i];
        if (c && c->isActiveAndEnabled()) f(c);
    }
    --r.iterating;
    r.Compact();
}

}  // namespace

void World::Register(Component* c) {
    R().all.push_back(c);
}

void World::Unregister(Component* c) {
    auto& r = R();
    auto it = std::find(r.all.begin(), r.all.end(), c);
    if (it != r.all.end()) {
        *it = nullptr;
        r.dirty = true;
    }
}

void World::RunStart(Component* c) {
    if (!c->started_) {
        // Set before the call, so that a nested pass does not run Start a second time.
        c->started_ = true;
        c->Start();
    }
}

void World::Update() {
    // Every Start of this pass comes before the first Update. A component added by a Start is not
    // started yet, so the second pass skips it until the next frame.
    ForEachLive([](Component* c) { RunStart(c); });
    ForEachLive([](Component* c) {
        if (c->started_) c->Update();
    });
}

void World::LateUpdate() {
    ForEachLive([](Component* c) {
        if (c->started_) c->LateUpdate();
    });
}

void World::FixedUpdate() {
    ForEachLive([](Component* c) {
        if (c->started_) c->FixedUpdate();
    });
}

// Runs once per component: tasks stop, OnDisable follows if OnEnable was called, then OnDestroy if
// Awake ever ran. The flag is set before OnDestroy, so a nested call returns at once.
void World::EndComponent(Component* c) {
    if (c->destroyed_) return;
    TaskScheduler::StopAll(c);
    if (c->enabledCalled_) {
        c->enabledCalled_ = false;
        c->OnDisable();
    }
    c->destroyed_ = true;
    if (c->awoken_) c->OnDestroy();
    Unregister(c);
}

void World::QueueDestroy(NodePtr n) {
    R().doomedNodes.push_back(std::move(n));
}
void World::QueueDestroy(std::shared_ptr<Component> c) {
    R().doomedComponents.push_back(std::move(c));
}

void World::FlushDestroyed() {
    auto& r = R();
    // A destroy may queue more destroys; run until none are left.
    while (!r.doomedNodes.empty() || !r.doomedComponents.empty()) {
        // Moved out so that callbacks can queue more without touching the batch being walked; the
        // outer loop picks those up. The batch also keeps its objects alive while they are cut
        // from the tree.
        auto comps = std::move(r.doomedComponents);
        r.doomedComponents.clear();
        for (auto& c : comps) {
            if (c->destroyed_) continue;
            EndComponent(c.get());
            if (Node* n = c->node_) std::erase(n->components_, c);
        }
        auto nodes = std::move(r.doomedNodes);
        r.doomedNodes.clear();
        for (auto& n : nodes) {
            n->NotifyDestroy();
            if (Node* p = n->parent_) {
                // Only the queued node is cut off; its descendants stay linked to it and are
                // released with it.
                std::erase(p->children_, n);
                n->parent_ = nullptr;
            } else if (n->scene_) {
                n->scene_->Remove(n.get());
            }
        }
    }
    r.Compact();
}

void World::Quit() {
    ForEachLive([](Component* c) { c->OnApplicationQuit(); });
}

// Inactive components count too; only the nulled slots that wait for compaction are left out.
std::size_t World::ComponentCount() {
    return static_cast<std::size_t>(
        std::count_if(R().all.begin(), R().all.end(), [](Component* c) { return c; }));
}

}  // namespace eng
