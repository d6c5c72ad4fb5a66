#include "platform/platform_services.h"

#include "engine/core/component.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "net/message_logic.h"

namespace mj {

namespace {
// Runs this floor's tasks when no controller offers its object.
class TaskHolder : public eng::Component {};
}  // namespace

PlatformServices& PlatformServices::Get() {
    static PlatformServices services;
    return services;
}

eng::Component* PlatformServices::TaskOwner() {
    if (auto& hook = Get().taskOwner) {
        if (eng::Component* owner = hook()) return owner;
    }
    // The controller lives for the whole run: its object outlives every scene load.
    if (net::MessageLogic* controller = net::MessageLogic::getInstance()) return controller;
    static eng::Ref<TaskHolder> holder;
    if (!holder) {
        eng::Node* node = eng::Node::Create("PlatformTasks");
        eng::SceneManager::DontDestroyOnLoad(node);
        holder = node->AddComponent<TaskHolder>();
    }
    return holder.get();
}

}  // namespace mj
