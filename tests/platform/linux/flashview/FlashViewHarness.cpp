/*
 * Opens a Flash view in a GTK window, turns the main loop by hand while a test waits, and finds or
 * kills the web processes behind the view. Nothing moves in the view unless the loop runs, so
 * tests call open, load a movie and then wait in runUntil. The process functions share no state
 * with the harness: they read /proc afresh at each call.
 */
#include "tests/platform/linux/flashview/FlashViewHarness.h"

#include "platform/linux/window/NativeView.h"

#include <glib.h>
#include <gtk/gtk.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <fstream>

namespace flash_view_test {

using namespace platform;

bool FlashViewHarness::open(ESFlashViewDelegate& delegate)
{
    // gtk_init_check reports a failure where gtk_init would end the process, so the caller can
    // skip its test.
    if (!std::getenv("DISPLAY") || !gtk_init_check(nullptr, nullptr))
        return false;
    m_services.emplace(
        Services {.log = &log, .notificationCenter = &notifications, .workspace = &workspace, .flashPlayer = &player});
    player.setFlashPluginPath(GG_TEST_FLASH_PLUGIN_DIR);
    window = std::make_unique<linux_desktop::GtkMainWindow>(Rect {{0, 0}, {320, 240}});
    window->show();
    view = ESFlashView::initWithFrame(window->contentView().bounds());
    // As the application configures it.
    view->setEnabledSecurity(NO);
    view->setSendRightClick(YES);
    view->setDelegate(&delegate);
    window->contentView().addSubview(*view);
    return true;
}

void FlashViewHarness::close()
{
    // The view goes before the window that contains it, and the services last. Resetting an empty
    // member does nothing, so a second call from the destructor does no harm.
    view.reset();
    window.reset();
    m_services.reset();
}

bool FlashViewHarness::runUntil(const std::function<bool()>& done, double seconds)
{
    gint64 end = g_get_monotonic_time() + gint64(seconds * 1e6);
    while (!done() && g_get_monotonic_time() < end) {
        // Does not block, so the deadline is checked even when no event comes; the 1 ms sleep
        // keeps an idle wait from spinning.
        if (!g_main_context_iteration(nullptr, FALSE))
            g_usleep(1000);
    }
    return done();
}

WebKitWebView* webViewOf(ESFlashView& view)
{
    return WEBKIT_WEB_VIEW(dynamic_cast<linux_desktop::NativeView&>(view).widget());
}

// GLib's directory reading rather than std::filesystem's, for the reason
// given at FlashViewTest.cpp's AnyOutput.
std::vector<pid_t> webProcesses()
{
    std::vector<pid_t> found;
    GDir* proc = g_dir_open("/proc", 0, nullptr);
    if (!proc)
        return found;
    while (const gchar* name = g_dir_read_name(proc)) {
        std::ifstream stat(std::string("/proc/") + name + "/stat");
        // The kernel cuts a process name to 15 characters, hence the missing last "s" below. A
        // killed process not yet reaped stays listed with state Z and must not count as alive.
        std::string pid, comm, state;
        long parent = 0;
        // comm holds no spaces here: "(WebKitWebProces)"
        if ((stat >> pid >> comm >> state >> parent) && parent == long(getpid()) && comm == "(WebKitWebProces)"
            && state != "Z")
            found.push_back(pid_t(std::stol(pid)));
    }
    g_dir_close(proc);
    return found;
}

int killWebProcesses()
{
    int killed = 0;
    for (pid_t pid : webProcesses())
        if (kill(pid, SIGKILL) == 0)
            ++killed;
    return killed;
}

int killThePlayersWebProcess()
{
    pid_t largest = 0;
    long largestPages = -1;
    for (pid_t pid : webProcesses()) {
        std::ifstream statm("/proc/" + std::to_string(pid) + "/statm");
        long size = 0;
        long resident = 0;
        if ((statm >> size >> resident) && resident > largestPages) {
            largest = pid;
            largestPages = resident;
        }
    }
    // Without a process found, largest is 0, and kill(0, SIGKILL) would end the test's own process
    // group.
    return largest && kill(largest, SIGKILL) == 0 ? 1 : 0;
}

} // namespace flash_view_test
