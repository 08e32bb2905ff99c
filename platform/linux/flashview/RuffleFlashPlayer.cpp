#include "platform/linux/desktop/RuffleFlashPlayer.h"

#include "platform/linux/desktop/RuffleFlashView.h"

namespace platform::linux_desktop {

std::unique_ptr<ESFlashView> RuffleFlashPlayer::createFlashView(Rect frame)
{
    return std::make_unique<RuffleFlashView>(frame, m_pluginPath);
}

} // namespace platform::linux_desktop
