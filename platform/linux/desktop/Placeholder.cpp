// Replaced by the desktop backend.
#include "platform/Application.h"

int platform::NSApplicationMain(int, char**, const MainInterface&) { return 1; }
