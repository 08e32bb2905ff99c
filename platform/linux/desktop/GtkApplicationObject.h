#pragma once
// The application object on a GtkApplication: one instance per session. A
// second launch finds the first through the session bus, brings its window
// to the front and ends with status 0 without launching the course again.
// Where the bus cannot tell (none, or another one), the first instance's lock
// in the user's runtime folder does: a later launch says so and ends with
// status 1, touching nothing of the running one.

#include "platform/Application.h"
#include "platform/linux/desktop/GtkIdleInhibitor.h"
#include "platform/linux/desktop/InstanceLock.h"
#include "platform/linux/window/GtkMainWindow.h"

#include <gtk/gtk.h>

#include <functional>
#include <memory>
#include <optional>

namespace platform::linux_desktop {

class GtkApplicationObject final : public Application {
public:
    // APPLICATION_ID names the application on the session bus and the
    // desktop; LAUNCH runs once, in the first instance only, when its main
    // loop starts: it installs the services and launches the course.
    GtkApplicationObject(const char* applicationId, std::function<void()> launch);
    ~GtkApplicationObject() override;
    GtkApplicationObject(const GtkApplicationObject&) = delete;
    GtkApplicationObject& operator=(const GtkApplicationObject&) = delete;

    void setDelegate(ApplicationDelegate* delegate) override { m_delegate = delegate; }
    ApplicationDelegate* delegate() const override { return m_delegate; }
    // As Cocoa's: the process ends here with status 0, the delegate is not
    // told and nothing of the caller runs after it.
    [[noreturn]] void terminate(const void* sender) override;
    void performSelectorWithObjectAfterDelay(Selector selector, double delay) override;
    Window& makeMainWindow(Rect frame) override;

    linux_window::GtkMainWindow* mainWindow() const { return m_mainWindow.get(); }

    // Runs the main loop; the exit status of the process. The application
    // reads no options, so none are given to GApplication.
    int run();

    // The status of a launch that found another instance through its lock.
    static constexpr int kAnotherInstanceRuns = 1;

private:
    void lastWindowClosed();
    static void onStartup(GApplication*, gpointer self);
    static void onActivate(GApplication*, gpointer self);
    static void onQuit(GSimpleAction*, GVariant*, gpointer self);

    GtkApplication* m_gtkApplication;
    std::function<void()> m_launch;
    bool m_launched = false;
    // Held from the startup of the first instance to the process's end; none
    // when another instance holds it.
    std::optional<InstanceLock> m_instanceLock;
    bool m_anotherInstanceRuns = false;
    ApplicationDelegate* m_delegate = nullptr;
    std::unique_ptr<linux_window::GtkMainWindow> m_mainWindow;
    // Goes before the window it watches.
    std::unique_ptr<GtkIdleInhibitor> m_idleInhibitor;
};

} // namespace platform::linux_desktop
