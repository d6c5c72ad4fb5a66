#pragma once
// The hall's shop, payment and reward screens as a whole: every form and component type they
// bring, registered for templates, and their link for the lobby and the table. Install once at
// start-up, after the form manager's floor is ready and before the first scene: it registers the
// types, installs the link and the host's payment answer, and on an iPhone loads the stored purchase queue so
// that confirmations left from an earlier run are sent again. Main thread only.

namespace mj {

void RegisterHallFeatureForms();
void InstallHallFeatures();
void UninstallHallFeatures();

}  // namespace mj
