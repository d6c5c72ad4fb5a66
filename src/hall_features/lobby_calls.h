#pragma once
// The lobby service that the VIP form's prize button hands over to: asking for the VIP prize of
// the player's level. The busy tip it shows is hidden by its answer, on success and on failure.
// The task rows go to the form manager's own task actions and reports. Main thread only.

namespace mj {

// Asks for the VIP prize of the player's level; nothing without a level.
void AskVipPrize();

}  // namespace mj
