#pragma once
// Puts the reward features into the running client: registers their template types, answers the
// controller's, the host bridge's and the host's calls that belong to them, and follows the
// controller's events (game login, settlement) that start their requests. Called once when the
// lobby scene is made; a second call changes nothing. Main thread only.

namespace mj {

// The template types of every reward form and panel (also for tools that draw them).
void RegisterRewardTypes();
void InstallRewards();

}  // namespace mj
