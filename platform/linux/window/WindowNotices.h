#pragma once
// The notices service of the GTK desktop: each notice the logic asks for is
// shown over the course by the main window (GtkNoticeOverlay), its picture
// found in the bundle; its line goes to the log as well (alone before there
// is a window).

#include "platform/Notices.h"
#include "platform/linux/window/GtkMainWindow.h"

#include <functional>

namespace platform::linux_window {

class WindowNotices final : public Notices {
public:
    explicit WindowNotices(std::function<GtkMainWindow*()> mainWindow) : m_mainWindow(std::move(mainWindow)) { }
    void show(Notice notice) override;

private:
    std::function<GtkMainWindow*()> m_mainWindow;
};

} // namespace platform::linux_window
