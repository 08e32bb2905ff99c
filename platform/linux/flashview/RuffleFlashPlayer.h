#pragma once
// The Flash player of this backend: Ruffle's web build in a WebKitGTK web
// view. The plug-in path names the folder that holds the host page
// (player.html, player.js) and Ruffle's files (ruffle/); the build installs
// the same player as "Flash Player11.plugin" and "Flash Player10.plugin".

#include "platform/FlashView.h"

namespace platform::linux_flashview {

class RuffleFlashPlayer final : public FlashPlayer, public ESFIAPreferences {
public:
    // Starts choosing how the Flash view will draw (GLRendererProbe.h): the
    // player is installed at launch, well before the view loads its page.
    RuffleFlashPlayer();

    ESFIAPreferences& sharedPreferences() override { return *this; }
    std::unique_ptr<ESFlashView> createFlashView(Rect frame) override;

    void setFlashPluginPath(const std::string& path) override { m_pluginPath = path; }
    std::string flashPluginPath() const override { return m_pluginPath; }

private:
    std::string m_pluginPath;
};

} // namespace platform::linux_flashview
