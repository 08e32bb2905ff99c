#include "platform/linux/flashview/GLRendererProbe.h"

#include <cstdlib>
#include <epoxy/egl.h>
#include <epoxy/gl.h>
#include <gdk/gdk.h>
#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif
#ifdef GDK_WINDOWING_WAYLAND
#include <gdk/gdkwayland.h>
#endif

namespace platform::linux_flashview {

GLDisplayKind defaultGLDisplayKind()
{
    GdkDisplay* display = gdk_display_get_default();
#ifdef GDK_WINDOWING_X11
    if (display && GDK_IS_X11_DISPLAY(display))
        return GLDisplayKind::X11;
#endif
#ifdef GDK_WINDOWING_WAYLAND
    if (display && GDK_IS_WAYLAND_DISPLAY(display))
        return GLDisplayKind::Wayland;
#endif
    return GLDisplayKind::Other;
}

namespace {

std::optional<std::string> rendererOfDisplay(EGLDisplay display)
{
    if (!eglBindAPI(EGL_OPENGL_ES_API))
        return std::nullopt;
    const EGLint configAttributes[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    if (!eglChooseConfig(display, configAttributes, &config, 1, &count) || count < 1)
        return std::nullopt;
    const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
    if (context == EGL_NO_CONTEXT)
        return std::nullopt;
    std::optional<std::string> renderer;
    // No surface: the string needs a current context, not a picture.
    if (eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
        if (const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER)))
            renderer = name;
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    }
    eglDestroyContext(display, context);
    return renderer;
}

} // namespace

std::optional<std::string> displayGLRenderer(GLDisplayKind kind)
{
    EGLenum platform = 0;
    if (kind == GLDisplayKind::X11)
        platform = EGL_PLATFORM_X11_KHR;
    else if (kind == GLDisplayKind::Wayland)
        platform = EGL_PLATFORM_WAYLAND_KHR;
    if (!platform || !epoxy_has_egl() || !epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_EXT_platform_base"))
        return std::nullopt;
    // EGL_DEFAULT_DISPLAY: EGL opens a connection of its own, and closes it on eglTerminate.
    EGLDisplay display = eglGetPlatformDisplayEXT(platform, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY)
        return std::nullopt;
    EGLint major = 0;
    EGLint minor = 0;
    if (!eglInitialize(display, &major, &minor))
        return std::nullopt;
    std::optional<std::string> renderer = rendererOfDisplay(display);
    eglTerminate(display);
    return renderer;
}

namespace {

std::future<FlashRenderingPath> choosingFlashRenderingPath()
{
    const char* renderer = std::getenv(kFlashRendererVariable);
    const char* compositing = std::getenv(kFlashCompositingVariable);
    // When a GPU and no GL at all give the same path, the variables chose it all.
    const FlashRenderingPath overridden = chooseFlashRenderingPath("a GPU", renderer, compositing);
    if (chooseFlashRenderingPath(std::nullopt, renderer, compositing) == overridden) {
        std::promise<FlashRenderingPath> given;
        given.set_value(overridden);
        return given.get_future();
    }
    return std::async(std::launch::async,
        [kind = defaultGLDisplayKind(), renderer = std::string(renderer ? renderer : ""),
            compositing = std::string(compositing ? compositing : "")] {
            const std::optional<std::string> glRenderer = displayGLRenderer(kind);
            return chooseFlashRenderingPath(glRenderer, renderer.c_str(), compositing.c_str());
        });
}

} // namespace

std::shared_future<FlashRenderingPath> flashRenderingPathOfThisMachine()
{
    static const std::shared_future<FlashRenderingPath> path = choosingFlashRenderingPath().share();
    return path;
}

} // namespace platform::linux_flashview
