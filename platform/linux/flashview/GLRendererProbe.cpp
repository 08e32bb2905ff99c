/*
 * Finds out which GL renderer the display offers and turns the answer into the Flash view's path.
 * The first call of flashRenderingPathOfThisMachine reads the variables and the display's kind on
 * the calling thread, then starts a worker that runs displayGLRenderer, unless the variables
 * already settle the path. The worker opens its own EGL display, makes a short-lived context to
 * read the string, and takes both down again. A failed probe is no error for the caller: it counts
 * as a machine without GL.
 */
#include "platform/linux/flashview/GLRendererProbe.h"

#include <cstdio>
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

// WHAT, with EGL's code for why.
Failure eglFailure(const std::string& what)
{
    char code[16];
    // eglGetError also resets the code, so this must run before another EGL call follows the one
    // that failed.
    std::snprintf(code, sizeof code, "%#x", unsigned(eglGetError()));
    return Failure {what + " (EGL error " + code + ")"};
}

// Needs an initialized display, which stays the caller's to terminate. The context made here is
// destroyed on both ways out once it exists.
Result<std::string> rendererOfDisplay(EGLDisplay display)
{
    if (!eglBindAPI(EGL_OPENGL_ES_API))
        return eglFailure("no OpenGL ES in EGL");
    const EGLint configAttributes[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    if (!eglChooseConfig(display, configAttributes, &config, 1, &count))
        return eglFailure("cannot choose an OpenGL ES 2 configuration");
    // eglChooseConfig succeeds with a count of 0 when nothing matches, so this case has no EGL
    // error to report.
    if (count < 1)
        return Failure {"no OpenGL ES 2 configuration"};
    const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
    if (context == EGL_NO_CONTEXT)
        return eglFailure("cannot create an OpenGL ES 2 context");
    // This failure stands if the context becomes current but glGetString returns null.
    Result<std::string> renderer = Failure {"no GL_RENDERER"};
    // No surface: the string needs a current context, not a picture.
    if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
        renderer = eglFailure("cannot make the context current");
    } else {
        // Copied while the context lives, as the characters belong to GL.
        if (const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER)))
            renderer = std::string(name);
        // Released first, because EGL puts off destroying a context that is still current.
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    }
    eglDestroyContext(display, context);
    return renderer;
}

} // namespace

Result<std::string> displayGLRenderer(GLDisplayKind kind)
{
    EGLenum platform = 0;
    if (kind == GLDisplayKind::X11)
        platform = EGL_PLATFORM_X11_KHR;
    else if (kind == GLDisplayKind::Wayland)
        platform = EGL_PLATFORM_WAYLAND_KHR;
    if (!platform)
        return Failure {"a display neither X11 nor Wayland"};
    // Asked before the first EGL call, since eglGetPlatformDisplayEXT belongs to this extension.
    // It is a client extension, hence no display in the query.
    if (!epoxy_has_egl() || !epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_EXT_platform_base"))
        return Failure {"no EGL with EGL_EXT_platform_base"};
    // EGL_DEFAULT_DISPLAY: EGL opens a connection of its own, and closes it on eglTerminate.
    EGLDisplay display = eglGetPlatformDisplayEXT(platform, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY)
        return eglFailure("no EGL display");
    EGLint major = 0;
    EGLint minor = 0;
    if (!eglInitialize(display, &major, &minor))
        return eglFailure("cannot initialize EGL");
    Result<std::string> renderer = rendererOfDisplay(display);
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
    // GG_FLASH_RENDERER=canvas alone still needs the probe, because compositing is on with a GPU
    // and off without GL. With GG_FLASH_COMPOSITING=off as well, both paths are equal and a ready
    // future is returned.
    if (chooseFlashRenderingPath(std::nullopt, renderer, compositing) == overridden) {
        std::promise<FlashRenderingPath> given;
        given.set_value(overridden);
        return given.get_future();
    }
    // The captures are evaluated here, on the calling thread: GDK is asked for the display's kind
    // before the worker starts, and the variables are copied so that it does not read the
    // environment.
    return std::async(std::launch::async,
        [kind = defaultGLDisplayKind(), renderer = std::string(renderer ? renderer : ""),
            compositing = std::string(compositing ? compositing : "")] {
            // The reason is not logged here: this thread touches nothing
            // shared, the log included (it may be gone before the probe ends).
            const Result<std::string> glRenderer = displayGLRenderer(kind);
            // The view points into glRenderer, which outlives the call; the returned path owns its
            // own string.
            return chooseFlashRenderingPath(glRenderer ? std::optional<std::string_view>(*glRenderer) : std::nullopt,
                renderer.c_str(), compositing.c_str());
        });
}

} // namespace

std::shared_future<FlashRenderingPath> flashRenderingPathOfThisMachine()
{
    // The static is initialized once, even with concurrent first calls. It also keeps a reference
    // to the shared state: dropping the last one of a std::async state would wait for the probe.
    static const std::shared_future<FlashRenderingPath> path = choosingFlashRenderingPath().share();
    return path;
}

} // namespace platform::linux_flashview
