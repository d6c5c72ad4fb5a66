#pragma once
// Joins the floors that may not know one another: the controller's saved accounts and
// registration are the web floor's, the web floor reads the controller's clock and login record,
// and every form type of the screens is registered for templates. Called once at start-up, before
// the first scene; the links stay for the rest of the run.

void LinkFloors();
