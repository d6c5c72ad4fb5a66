#pragma once
// Every form and component type of the screens, registered for templates.
//
// Each type registers itself through a function in its own file; this one calls them all. The
// screens are a static library, and a file that nothing calls into is left out of the program
// with its registration, so its template would load without its class: calling every registration
// from here keeps them in. Idempotent; the form manager calls it when it is made, the program at
// start-up. Main thread only.

namespace mj {

void RegisterUIForms();

}  // namespace mj
