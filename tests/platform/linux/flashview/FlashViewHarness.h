#pragma once
// A Flash view for real in a window of its own, with the services it
// reaches (a log that keeps its lines, a workspace that records what it
// opens, the bundle's player), for tests that play movies in it; and the
// web processes behind it, for tests that end them.

#include "platform/NotificationCenter.h"
#include "platform/Services.h"
#include "platform/SystemLog.h"
#include "platform/Workspace.h"
#include "platform/linux/flashview/RuffleFlashPlayer.h"
#include "platform/linux/window/GtkMainWindow.h"

#include <sys/types.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace flash_view_test {

class SilentLog final : public platform::SystemLog {
public:
    void write(std::string_view text) override { lines.emplace_back(text); }
    std::vector<std::string> lines;
};

class RecordingWorkspace final : public platform::Workspace {
public:
    platform::BOOL openURL(const platform::URL& url) override
    {
        opened.push_back(url.absoluteString());
        return platform::YES;
    }
    std::vector<std::string> opened;
};

class FlashViewHarness {
public:
    FlashViewHarness() = default;
    ~FlashViewHarness() { close(); }
    FlashViewHarness(const FlashViewHarness&) = delete;
    FlashViewHarness& operator=(const FlashViewHarness&) = delete;

    // A window of 320 × 240 with a view that fills it, set as the
    // application sets it, and DELEGATE as its delegate; false when there is
    // no X display (DISPLAY) to open it on.
    bool open(platform::ESFlashViewDelegate& delegate);
    // The view, the window and the services, in that order.
    void close();

    // Runs the main loop until DONE holds or SECONDS have passed.
    static bool runUntil(const std::function<bool()>& done, double seconds = 30);

    SilentLog log;
    platform::LocalNotificationCenter notifications;
    RecordingWorkspace workspace;
    platform::linux_desktop::RuffleFlashPlayer player;
    std::unique_ptr<platform::linux_desktop::GtkMainWindow> window;
    std::unique_ptr<platform::ESFlashView> view;

private:
    std::optional<platform::ScopedServices> m_services;
};

// The web view under a Flash view.
WebKitWebView* webViewOf(platform::ESFlashView& view);

// The web processes of this one's that are alive.
std::vector<pid_t> webProcesses();

// Kills (SIGKILL, as a crash would end it) every web process of this one's;
// the number killed.
int killWebProcesses();

// Kills (SIGKILL) the web process that runs the player: of this one's web
// processes the one with the largest resident set, as the player's module
// alone takes some hundred megabytes. A spare process that the web engine
// keeps for the next page is left alone: killing it too would count as a
// second loss of the player when the page reloads into it. The number killed.
int killThePlayersWebProcess();

} // namespace flash_view_test
