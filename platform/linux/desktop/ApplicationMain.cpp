// The application main loop of the GTK desktop.
#include "platform/Application.h"
#include "platform/Bundle.h"
#include "platform/NotificationCenter.h"
#include "platform/Services.h"
#include "platform/linux/audio/AudioModule.h"
#include "platform/linux/audio/LazyAudioServices.h"
#include "platform/linux/desktop/GatedWorkspace.h"
#include "platform/linux/desktop/GtkApplicationObject.h"
#include "platform/linux/desktop/GtkParentalGateDialog.h"
#include "platform/linux/desktop/GtkSystemServices.h"
#include "platform/linux/desktop/ParentalGateSetting.h"
#include "platform/linux/desktop/SoundConnectionName.h"
#include "platform/linux/desktop/WebEngineThreads.h"
#include "platform/linux/flashview/RuffleFlashPlayer.h"
#include "platform/linux/services/GioWorkspace.h"
#include "platform/linux/services/SoupURLLoader.h"
#include "platform/linux/window/GdkMainScreen.h"
#include "platform/linux/window/WindowNotices.h"
#include "platform/posix/SyslogSystemLog.h"

#include <gtk/gtk.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace platform {

namespace {

// As the launcher's status for an argument it refuses.
constexpr int kRefusedArguments = 2;

std::string executablePath(const char* argv0)
{
    std::error_code error;
    std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error)
        return path.string();
    return std::filesystem::absolute(argv0 ? argv0 : "", error).string();
}

void installServices(linux_desktop::GtkApplicationObject& application, const std::string& executable,
    const std::vector<std::string>& variablesForTheWebEngine)
{
    static std::string identity = std::filesystem::path(executable).filename().string();
    Services& installed = services();
    installed.log = new posix::SyslogSystemLog(identity.c_str(),
        posix::authorDiagnosticsRequested(std::getenv(posix::kAuthorDiagnosticsVariable)));
    const std::string bundlePath = bundlePathForExecutable(executable);
    installed.mainBundle = new DirectoryBundle(bundlePath);
    // One total for what the process holds of responses, shared with the Flash view.
    installed.urlLoader = new linux_services::SoupURLLoader({}, linux_services::uiResponseBudget());
    // Web pages open in the browser past the parental gate, asked over the
    // course's window, while the setting has it on.
    auto* gateDialog = new linux_desktop::GtkParentalGateDialog([&application]() -> GtkWindow* {
        linux_window::GtkMainWindow* window = application.mainWindow();
        return window ? window->gtkWindow() : nullptr;
    });
    const std::string schemaDir = (std::filesystem::path(bundlePath) / GG_BUNDLE_SCHEMA_FOLDER).string();
    installed.workspace = new linux_desktop::GatedWorkspace(
        *new linux_services::GioWorkspace(variablesForTheWebEngine),
        [schemaDir] { return linux_desktop::parentalGateEnabled(GG_APP_ID, schemaDir); }, *gateDialog);
    // What could not be done for the movie, told to the parent over the course.
    installed.notices = new linux_window::WindowNotices([&application] { return application.mainWindow(); });
    installed.notificationCenter = new LocalNotificationCenter;
    installed.mainScreen = new linux_window::GdkMainScreen;
    installed.application = &application;
    installed.system = new linux_desktop::GtkSystemServices(application,
        linux_services::reportedSystemVersion(std::getenv(linux_services::kSystemVersionVariable)));
    installed.flashPlayer = new linux_flashview::RuffleFlashPlayer;
    // The audio layer (PulseAudio, FFmpeg) is opened at the first recording
    // or playback, not by the dynamic loader at launch.
    auto* audioLayer = new linux_audio::LazyAudioServices(
        (std::filesystem::path(bundlePath) / "Contents/Frameworks" / linux_audio::kAudioModuleFile).string());
    installed.audio = &audioLayer->audio();
    installed.sound = &audioLayer->sound();
}

void launch(linux_desktop::GtkApplicationObject& application, const MainInterface& mainInterface)
{
    mainInterface(application);
    ApplicationDelegate* delegate = application.delegate();
    if (delegate)
        delegate->awakeFromNib();
    if (auto* window = application.mainWindow())
        window->show();
    if (delegate)
        delegate->applicationDidFinishLaunching({"NSApplicationDidFinishLaunchingNotification", &application});
}

} // namespace

int NSApplicationMain(int argc, char** argv, const MainInterface& mainInterface)
{
    // The application reads no arguments, as its launcher takes none past
    // --help and --version: any would reach GTK, which takes options of its
    // own (--display, --gtk-module loads a library into the course).
    if (argc > 1) {
        std::fprintf(stderr, "%s: unknown option '%s' (the application takes no arguments)\n",
            std::filesystem::path(argv[0] ? argv[0] : "").filename().c_str(), argv[1]);
        return kRefusedArguments;
    }
    // The window's class and the Wayland app id are the program's name: the
    // desktop entry and the icon carry the same one. GDK makes up the class
    // when it starts, so ours comes after.
    g_set_prgname(GG_APP_ID);
    // Set for the web engine's processes; the browser a page opens in does
    // not inherit them.
    std::vector<std::string> variablesForTheWebEngine;
    if (linux_desktop::nameSoundConnections())
        variablesForTheWebEngine.emplace_back(linux_desktop::kSoundPropertiesVariable);
    if (linux_desktop::sizeWasmCompilerThreads())
        variablesForTheWebEngine.emplace_back(linux_desktop::kWasmCompilerThreadsVariable);
    if (!gtk_init_check(&argc, &argv)) {
        std::fprintf(stderr, "cannot open the display (is DISPLAY set?)\n");
        return 1;
    }
    gdk_set_program_class(GG_APP_ID);
    // The window's icon in the theme's sizes (installed into hicolor).
    gtk_window_set_default_icon_name(GG_APP_ID);

    // The services live until the process ends: termination leaves them to
    // the system, as it leaves the delegate. A later launch that hands over
    // to a running instance never makes them.
    std::string executable = executablePath(argc > 0 ? argv[0] : nullptr);
    linux_desktop::GtkApplicationObject* application = nullptr;
    application = new linux_desktop::GtkApplicationObject(GG_APP_ID, [&] {
        installServices(*application, executable, variablesForTheWebEngine);
        launch(*application, mainInterface);
    });
    return application->run();
}

} // namespace platform
