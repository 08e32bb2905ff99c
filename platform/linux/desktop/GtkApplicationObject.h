#pragma once
// The application object on the GTK main loop.

#include "platform/Application.h"
#include "platform/linux/window/GtkMainWindow.h"

#include <memory>

namespace platform::linux_desktop {

class GtkApplicationObject final : public Application {
public:
    void setDelegate(ApplicationDelegate* delegate) override { m_delegate = delegate; }
    ApplicationDelegate* delegate() const override { return m_delegate; }
    // As Cocoa's: the process ends here with status 0, the delegate is not
    // told and nothing of the caller runs after it.
    [[noreturn]] void terminate(const void* sender) override;
    void performSelectorWithObjectAfterDelay(Selector selector, double delay) override;
    Window& makeMainWindow(Rect frame) override;

    GtkMainWindow* mainWindow() const { return m_mainWindow.get(); }

private:
    void lastWindowClosed();

    ApplicationDelegate* m_delegate = nullptr;
    std::unique_ptr<GtkMainWindow> m_mainWindow;
};

} // namespace platform::linux_desktop
