#pragma once
// The client's scenes: "Splash" first; it hands over to the lobby scene "UIMain".

void RegisterScenes();
