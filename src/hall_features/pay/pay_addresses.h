#pragma once
// Where the pay list comes from and where it goes: one address per pay-configuration mirror with
// the player's signed query, and the phone host that wants the whole document too. Main thread.

#include <string>
#include <vector>

namespace mj {

[[nodiscard]] std::vector<std::string> PayListAddresses();
// Hands the document to the Android host; elsewhere nothing.
void PushPayList(const std::string& xml);

}  // namespace mj
