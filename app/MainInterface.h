#pragma once
// The main interface: the main window and the application's one delegate,
// connected to each other and to the application object.

#include "app/GlyphGrove_Tuneup_SoundsAppDelegate.h"
#include "platform/Application.h"
#include "platform/Types.h"

namespace app {

// Where the window opens; the launch keeps this origin and sets the size.
// Small enough for the smallest screen the launch sizes for, so the window
// manager never has to move a window that would not fit: the origin the
// launch keeps is then the one given here.
inline constexpr platform::Rect kMainWindowFrame {{100, 100}, {640, 480}};

// Makes the main window and connects DELEGATE as the application's delegate,
// as the window's delegate and to the window.
void loadMainInterface(platform::Application& application, GlyphGrove_Tuneup_SoundsAppDelegate& delegate);

// The interface of this process: one delegate, made when the interface is
// loaded and living until the process ends.
platform::MainInterface mainInterface();

} // namespace app
