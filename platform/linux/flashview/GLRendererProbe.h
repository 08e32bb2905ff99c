#pragma once
// The GL renderer of the display the web engine draws on, asked for once at
// launch to choose how the Flash view draws (FlashRenderer.h).

#include "platform/Result.h"
#include "platform/linux/flashview/FlashRenderer.h"

#include <future>
#include <string>

namespace platform::linux_flashview {

enum class GLDisplayKind { X11, Wayland, Other };

// The kind of the default GDK display. Main thread only.
GLDisplayKind defaultGLDisplayKind();

// GL_RENDERER of a GLES context on its own EGL connection to the display of
// that kind (the one that DISPLAY or WAYLAND_DISPLAY names), or why no
// context can be made there. Any thread: it shares nothing with GDK's
// connection. Costs some 100 ms where the driver is Mesa's llvmpipe.
Result<std::string> displayGLRenderer(GLDisplayKind kind);

// The Flash view's path on this machine under the environment's variables,
// chosen once a process: the first call (main thread, once GDK has its
// display) asks for the GL renderer on a worker thread, and only when a
// variable leaves it to the machine, while the launch goes on.
std::shared_future<FlashRenderingPath> flashRenderingPathOfThisMachine();

} // namespace platform::linux_flashview
