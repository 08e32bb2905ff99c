#pragma once
// The delegate launched on the test platform as the platform launches it:
// the main interface is loaded, then awakeFromNib and
// applicationDidFinishLaunching: are sent.

#include "app/GlyphGrove_Tuneup_SoundsAppDelegate.h"
#include "tests/double/FakePlatform.h"
#include "tests/support/TempBundle.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace app_test {

// What the delegate held when the launch first read the main screen (the
// window is sized right after, and the container opened after that).
struct LaunchSnapshot {
    std::array<std::uint8_t, 16> key1 {};
    std::array<std::uint8_t, 16> iv1 {};
    unsigned char gIsRecording = 0;
};

class SnapshotScreen final : public platform::Screen {
public:
    explicit SnapshotScreen(const test_double::FakeScreen& screen) : m_screen(screen) { }
    platform::Rect frame() const override;
    const GlyphGrove_Tuneup_SoundsAppDelegate* delegate = nullptr;
    mutable std::optional<LaunchSnapshot> first;

private:
    const test_double::FakeScreen& m_screen;
};

// The fake player, noting the value of isLion when the plug-in path is set.
class PluginPathSpy final : public platform::FlashPlayer, public platform::ESFIAPreferences {
public:
    explicit PluginPathSpy(test_double::FakeFlashPlayer& player) : m_player(player) { }
    platform::ESFIAPreferences& sharedPreferences() override;
    std::unique_ptr<platform::ESFlashView> createFlashView(platform::Rect frame) override
    {
        return m_player.createFlashView(frame);
    }
    void setFlashPluginPath(const std::string& path) override;
    std::string flashPluginPath() const override { return m_player.flashPluginPath(); }
    std::optional<platform::BOOL> isLionWhenPathSet;

private:
    test_double::FakeFlashPlayer& m_player;
};

extern const platform::Bytes kMainMovie;

class AppFixture {
public:
    // BUNDLE_PATH: where the bundle is said to be; the temporary bundle
    // (with the main movie) when empty.
    explicit AppFixture(const std::string& bundlePath = {});
    ~AppFixture();

    void loadInterface();
    // Loads the interface and launches on a system of that version.
    void launch(std::int32_t major, std::int32_t minor, bool versionQueryFails = false);

    test_double::FakeWindow& window() { return *fake.application.mainWindow(); }
    test_double::FakeFlashView& flashView() { return *fake.flashPlayer.views.at(0); }
    platform::Rect contentBounds() { return window().contentView().bounds(); }
    const std::vector<std::string>& calls() const { return fake.log.calls(); }

    test_support::TempBundle bundle;
    std::string moviePath;
    test_double::FakePlatform fake;
    SnapshotScreen screen {fake.screen};
    PluginPathSpy player {fake.flashPlayer};
    GlyphGrove_Tuneup_SoundsAppDelegate delegate;
};

} // namespace app_test
