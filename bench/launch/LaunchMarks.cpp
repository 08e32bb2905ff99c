// Marks of a launch's phases, for the launch benchmark only: preloaded
// (LD_PRELOAD) into the application or the bare page, it leaves the program
// as it is and writes a line "launch-mark NAME" to standard error when
//   request PATH   the web process asks a custom scheme for PATH (the
//                  page, the player's scripts, its wasm, the movie)
//   wasm-compiled  the page's WebAssembly module is compiled
//   load-uri       the program asks its web view to load the page
// The first is seen by wrapping the scheme's handler; the second by a script
// added to every page before its own scripts run, which tells the handler
// with a request of a path that no page uses; the third by wrapping
// webkit_web_view_load_uri.
//
// With LAUNCH_MARKS_TICKS=1 (the contained-movie benchmark) the page also
// tells, for each load of Child.swf or Marker.swf, the time (the page's
// clock, in ms) of the animation frame whose tick asked for it, as a
// request of /_launch_mark/tick/NAME/TIME: the player runs a movie's frames
// on those ticks, and the load goes out after the tick's own drawing, which
// takes each renderer its own time.

#include <webkit2/webkit2.h>

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

struct Handler {
    WebKitURISchemeRequestCallback callback;
    gpointer data;
};

void markedRequest(WebKitURISchemeRequest* request, gpointer data)
{
    const char* path = webkit_uri_scheme_request_get_path(request);
    std::fprintf(stderr, "launch-mark request %s\n", path ? path : "");
    const auto* handler = static_cast<const Handler*>(data);
    handler->callback(request, handler->data);
}

// Wraps every way a page compiles wasm; the mark goes out once, without
// waiting for an answer (the handler answers it as an unknown path).
const char* const kMarkScript = R"((() => {
    let marked = false;
    const mark = () => {
        if (marked)
            return;
        marked = true;
        try { fetch(new URL("/_launch_mark/wasm-compiled", location.href).href).catch(() => {}); } catch (e) {}
    };
    for (const name of ["compile", "compileStreaming", "instantiate", "instantiateStreaming"]) {
        const original = WebAssembly[name];
        if (typeof original !== "function")
            continue;
        WebAssembly[name] = function (...args) {
            const result = original.apply(this, args);
            result.then(mark, () => {});
            return result;
        };
    }
})();)";

const char* const kTickMarkScript = R"((() => {
    let tick = 0;
    const requestFrame = window.requestAnimationFrame.bind(window);
    window.requestAnimationFrame = (callback) => requestFrame((time) => {
        tick = performance.now();
        callback(time);
    });
    const nativeFetch = window.fetch;
    window.fetch = function (input, init) {
        const url = typeof input === "string" ? input : (input && input.url) || String(input);
        const name = url.split(/[?#]/)[0].split("/").pop();
        if (/^(child|marker)\.swf$/i.test(name)) {
            const mark = new URL("/_launch_mark/tick/" + name + "/" + tick.toFixed(1), location.href).href;
            try { nativeFetch.call(window, mark).catch(() => {}); } catch (e) {}
        }
        return nativeFetch.apply(this, arguments);
    };
})();)";

void addScript(WebKitUserContentManager* manager, const char* source)
{
    WebKitUserScript* script = webkit_user_script_new(source, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
        WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(manager, script);
    webkit_user_script_unref(script);
}

// Read before the constructor below clears the environment's preload.
const bool kTickMarks = [] {
    const char* value = std::getenv("LAUNCH_MARKS_TICKS");
    return value && std::string_view(value) == "1";
}();

// The web and network processes are the program's children: they need no marks.
[[gnu::constructor]] void notInChildren() { unsetenv("LD_PRELOAD"); }

template<typename F>
F next(const char* name)
{
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

} // namespace

extern "C" {

void webkit_web_context_register_uri_scheme(WebKitWebContext* context, const gchar* scheme,
    WebKitURISchemeRequestCallback callback, gpointer userData, GDestroyNotify destroy)
{
    using Register
        = void (*)(WebKitWebContext*, const gchar*, WebKitURISchemeRequestCallback, gpointer, GDestroyNotify);
    static const auto original = next<Register>("webkit_web_context_register_uri_scheme");
    // Kept for the process's life, as the program's own handler data is.
    auto* handler = new Handler {callback, userData};
    (void)destroy;
    original(context, scheme, markedRequest, handler, nullptr);
}

void webkit_web_view_load_uri(WebKitWebView* view, const gchar* uri)
{
    using Load = void (*)(WebKitWebView*, const gchar*);
    static const auto original = next<Load>("webkit_web_view_load_uri");
    std::fprintf(stderr, "launch-mark load-uri\n");
    WebKitUserContentManager* manager = webkit_web_view_get_user_content_manager(view);
    static bool added = false;
    if (manager && !added) {
        added = true;
        addScript(manager, kMarkScript);
        if (kTickMarks)
            addScript(manager, kTickMarkScript);
    }
    original(view, uri);
}

} // extern "C"
