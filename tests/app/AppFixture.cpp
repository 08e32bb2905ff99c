/*
 * Runs the delegate against the fake platform with a screen and a player that watch it and pass
 * its calls on. The constructor puts both in place before anything is launched. launch then sets
 * the system version, loads the interface and sends the two launch messages in order.
 */
#include "tests/app/AppFixture.h"

#include "app/MainInterface.h"

#include <algorithm>

namespace app_test {

const platform::Bytes kMainMovie = {'F', 'W', 'S', 10, 0x22, 0, 0, 0, 0x78, 0x00, 0x05, 0x5F, 0x00};

platform::Rect SnapshotScreen::frame() const
{
    // Only the first read is kept; later ones must not overwrite the state being checked.
    if (!first && delegate) {
        LaunchSnapshot snapshot;
        std::copy(std::begin(delegate->key1), std::end(delegate->key1), snapshot.key1.begin());
        std::copy(std::begin(delegate->iv1), std::end(delegate->iv1), snapshot.iv1.begin());
        snapshot.gIsRecording = delegate->gIsRecording;
        first = snapshot;
    }
    return m_screen.frame();
}

platform::ESFIAPreferences& PluginPathSpy::sharedPreferences()
{
    m_player.sharedPreferences();
    // Returning the spy rather than the fake's preferences routes the following setFlashPluginPath
    // through it.
    return *this;
}

void PluginPathSpy::setFlashPluginPath(const std::string& path)
{
    // Noted before forwarding, so the value is the one held when the delegate made the call.
    isLionWhenPathSet = isLion;
    m_player.setFlashPluginPath(path);
}

AppFixture::AppFixture(const std::string& bundlePath)
    : moviePath(bundle.addResource("GlyphGrove.swf", kMainMovie))
    , fake(bundlePath.empty() ? bundle.path() : bundlePath)
{
    // Set once per process by the launch; every test launches anew.
    isLion = platform::NO;
    screen.delegate = &delegate;
    fake.installed().mainScreen = &screen;
    fake.installed().flashPlayer = &player;
}

AppFixture::~AppFixture() { isLion = platform::NO; }

void AppFixture::loadInterface() { app::loadMainInterface(fake.application, delegate); }

void AppFixture::launch(std::int32_t major, std::int32_t minor, bool versionQueryFails)
{
    fake.system.major = major;
    fake.system.minor = minor;
    fake.system.versionQueryFails = versionQueryFails;
    loadInterface();
    delegate.awakeFromNib();
    delegate.applicationDidFinishLaunching({"NSApplicationDidFinishLaunchingNotification", &fake.application});
}

} // namespace app_test
