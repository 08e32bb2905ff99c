#pragma once
// The application object on a GtkApplication: one instance per session. A
// second launch finds the first through the session bus, brings its window
// to the front and ends with status 0 without launching the course again.
// Without a session bus every launch runs on its own, as GApplication does.

#include "platform/Application.h"
#include "platform/linux/desktop/GtkIdleInhibitor.h"
#include "platform/linux/window/GtkMainWindow.h"

#include <gtk/gtk.h>

#include <functional>
#include <memory>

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

    GtkMainWindow* mainWindow() const { return m_mainWindow.get(); }

    // Runs the main loop; the exit status of the process. The application
    // reads no options, so none are given to GApplication.
    int run();

private:
    void lastWindowClosed();
    static void onStartup(GApplication*, gpointer self);
    static void onActivate(GApplication*, gpointer self);
    static void onQuit(GSimpleAction*, GVariant*, gpointer self);

    GtkApplication* m_gtkApplication;
    std::function<void()> m_launch;
    bool m_launched = false;
    ApplicationDelegate* m_delegate = nullptr;
    std::unique_ptr<GtkMainWindow> m_mainWindow;
    // Goes before the window it watches.
    std::unique_ptr<GtkIdleInhibitor> m_idleInhibitor;
};

} // namespace platform::linux_desktop
