#pragma once
// The application object, its delegate and the main run loop.

#include "platform/NotificationCenter.h"
#include "platform/Types.h"

#include <functional>
#include <string>

namespace platform {

class Application;
class Window;

class ApplicationDelegate {
public:
    virtual ~ApplicationDelegate() = default;
    // When the main interface has been loaded and connected.
    virtual void awakeFromNib() = 0;
    virtual void applicationDidFinishLaunching(const Notification& notification) = 0;
    virtual BOOL applicationShouldTerminateAfterLastWindowClosed(Application& application) = 0;
};

// A message to send later: its name (for logs and tests) and the call.
struct Selector {
    std::string name;
    std::function<void()> send;
};

class Application {
public:
    virtual ~Application() = default;
    virtual void setDelegate(ApplicationDelegate* delegate) = 0;
    virtual ApplicationDelegate* delegate() const = 0;
    // Ends the application; nothing of the delegate's runs afterwards.
    virtual void terminate(const void* sender) = 0;
    // Sends SELECTOR on the main run loop DELAY seconds from now.
    virtual void performSelectorWithObjectAfterDelay(Selector selector, double delay) = 0;
    // The main window of the interface, made once by the interface file with
    // this initial frame and title; the application owns it.
    virtual Window& makeMainWindow(Rect frame) = 0;
};

// The shared application object (the installed service's).
Application& NSApp();

// What each backend's terminate: does first: lets the installed services
// finish what ending the process now would lose (a recording's last
// fragment).
void prepareForTermination();

// The end of every way out of the application: prepareForTermination, then
// the process ends with STATUS. terminate: ends with 0; a backend that
// cannot go on (a player lost again and again) with another.
[[noreturn]] void endApplication(int status);

// The main interface file's role: given the application object, make the
// main window and the delegate and connect them.
using MainInterface = std::function<void(Application&)>;

// The application main loop: loads the main interface, sends awakeFromNib
// and applicationDidFinishLaunching: to the delegate, then runs until
// terminate:. Implemented by each platform backend.
int NSApplicationMain(int argc, char** argv, const MainInterface& mainInterface);

} // namespace platform
