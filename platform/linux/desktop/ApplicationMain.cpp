// The application main loop of the GTK desktop.
#include "platform/Application.h"
#include "platform/Bundle.h"
#include "platform/NotificationCenter.h"
#include "platform/Services.h"
#include "platform/linux/CurlURLLoader.h"
#include "platform/linux/GioWorkspace.h"
#include "platform/linux/SyslogSystemLog.h"
#include "platform/linux/audio/ModuleAudioServices.h"
#include "platform/linux/desktop/GdkMainScreen.h"
#include "platform/linux/desktop/GtkApplicationObject.h"
#include "platform/linux/desktop/GtkSystemServices.h"
#include "platform/linux/desktop/RuffleFlashPlayer.h"

#include <gtk/gtk.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace platform {

namespace {

std::string executablePath(const char* argv0)
{
    std::error_code error;
    std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error)
        return path.string();
    return std::filesystem::absolute(argv0 ? argv0 : "", error).string();
}

} // namespace

int NSApplicationMain(int argc, char** argv, const MainInterface& mainInterface)
{
    if (!gtk_init_check(&argc, &argv)) {
        std::fprintf(stderr, "cannot open the display (is DISPLAY set?)\n");
        return 1;
    }

    // The services live until the process ends: termination leaves them to
    // the system, as it leaves the delegate.
    std::string executable = executablePath(argc > 0 ? argv[0] : nullptr);
    static std::string identity = std::filesystem::path(executable).filename().string();
    auto* application = new linux_desktop::GtkApplicationObject;
    Services& installed = services();
    installed.log = new linux_desktop::SyslogSystemLog(identity.c_str());
    const std::string bundlePath = bundlePathForExecutable(executable);
    installed.mainBundle = new DirectoryBundle(bundlePath);
    installed.urlLoader = new linux_desktop::CurlURLLoader;
    installed.workspace = new linux_desktop::GioWorkspace;
    installed.notificationCenter = new LocalNotificationCenter;
    installed.mainScreen = new linux_desktop::GdkMainScreen;
    installed.application = application;
    installed.system = new linux_desktop::GtkSystemServices(
        *application, linux_desktop::reportedSystemVersion(std::getenv(linux_desktop::kSystemVersionVariable)));
    installed.flashPlayer = new linux_desktop::RuffleFlashPlayer;
    static auto* audio = new linux_audio::ModuleAudioServices(linux_audio::audioModulePathInBundle(bundlePath));
    audio->install(installed);

    mainInterface(*application);
    ApplicationDelegate* delegate = application->delegate();
    if (delegate)
        delegate->awakeFromNib();
    if (auto* window = application->mainWindow())
        window->show();
    if (delegate)
        delegate->applicationDidFinishLaunching({"NSApplicationDidFinishLaunchingNotification", application});

    gtk_main();
    return 0;
}

} // namespace platform
