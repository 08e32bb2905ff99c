/*
 * Keeps the process's one table of service pointers and routes the interfaces' static accessors
 * and free functions through it. The table is read afresh on each call, so a scoped replacement
 * shows at the next call, while references handed out earlier still point at the old object. A
 * backend fills the table before first use; an empty entry aborts the process, except audio at
 * termination.
 */
#include "platform/Services.h"

#include "platform/Application.h"
#include "platform/AudioToolbox.h"
#include "platform/Bundle.h"
#include "platform/FlashView.h"
#include "platform/Notices.h"
#include "platform/NotificationCenter.h"
#include "platform/Sound.h"
#include "platform/SystemLog.h"
#include "platform/SystemServices.h"
#include "platform/Window.h"
#include "platform/Workspace.h"

#include <cstdio>
#include <cstdlib>

namespace platform {

Services& services()
{
    // Built on the first call with all pointers null, so it also works during static
    // initialization elsewhere.
    static Services installed;
    return installed;
}

// The old table is copied before the body overwrites it. The whole table is replaced: an entry
// null in the new one hides an installed service.
ScopedServices::ScopedServices(const Services& installed) : m_previous(services()) { services() = installed; }

// Nested scopes must end in reverse order, or an outer table comes back too early.
ScopedServices::~ScopedServices() { services() = m_previous; }

void missingService(const char* name)
{
    // Not systemLog: with no log installed, that would call back here endlessly.
    std::fprintf(stderr, "platform service not installed: %s\n", name);
    std::abort();
}

Bundle& mainBundle() { return required(services().mainBundle, "main bundle"); }

void systemLog(std::string_view text) { required(services().log, "system log").write(text); }

void authorDiagnostic(std::string_view text)
{
    SystemLog& log = required(services().log, "system log");
    if (log.writesAuthorDiagnostics())
        log.write(text);
}

Application& NSApp() { return required(services().application, "application"); }

void prepareForTermination()
{
    // Audio may be absent, so a process without it can still end.
    if (services().audio)
        services().audio->applicationWillTerminate();
}

void endApplication(int status)
{
    prepareForTermination();
    std::fflush(nullptr);
    std::exit(status);
}

NotificationCenter& NotificationCenter::defaultCenter()
{
    return required(services().notificationCenter, "notification centre");
}

Screen& Screen::mainScreen() { return required(services().mainScreen, "main screen"); }

Workspace& Workspace::sharedWorkspace() { return required(services().workspace, "workspace"); }

Notices& Notices::sharedNotices() { return required(services().notices, "notices"); }

ESFIAPreferences& ESFIAPreferences::sharedPreferences()
{
    return required(services().flashPlayer, "Flash player").sharedPreferences();
}

std::unique_ptr<ESFlashView> ESFlashView::initWithFrame(Rect frame)
{
    return required(services().flashPlayer, "Flash player").createFlashView(frame);
}

std::shared_ptr<Sound> Sound::initWithContentsOfFileByReference(const std::string& path, BOOL byReference)
{
    return required(services().sound, "sound").soundWithContentsOfFile(path, byReference);
}

OSErr Gestalt(OSType selector, std::int32_t* response)
{
    return required(services().system, "system").gestalt(selector, response);
}

OSStatus SetSystemUIMode(SystemUIMode mode, SystemUIOptions options)
{
    return required(services().system, "system").setSystemUIMode(mode, options);
}

} // namespace platform
