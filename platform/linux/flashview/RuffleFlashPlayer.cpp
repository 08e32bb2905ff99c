/*
 * Makes Flash views, with the choice of rendering path started ahead of them.
 */
#include "platform/linux/flashview/RuffleFlashPlayer.h"

#include "platform/linux/flashview/GLRendererProbe.h"
#include "platform/linux/flashview/RuffleFlashView.h"

namespace platform::linux_flashview {

RuffleFlashPlayer::RuffleFlashPlayer() { flashRenderingPathOfThisMachine(); }

std::unique_ptr<ESFlashView> RuffleFlashPlayer::createFlashView(Rect frame)
{
    // The view copies the path: a later setFlashPluginPath does not reach it.
    return std::make_unique<RuffleFlashView>(frame, m_pluginPath);
}

} // namespace platform::linux_flashview
