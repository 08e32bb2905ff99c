// The yardstick of the launch benchmark: Ruffle alone, from the bundle's Flash
// player folder, playing a movie in a bare page of a WebKitGTK web view set up
// as the application's Flash view is (ephemeral context, document-viewer cache,
// a language tag for the player, autoplay, the same kind of custom scheme with
// real content types), in a window over the whole screen.
//
//   bare-ruffle-page PLAYER_DIR MOVIE.swf FIRST_REQUEST [FILES_DIR]
//
// Everything is served from bare://page/: the page, PLAYER_DIR/ruffle/, the
// movie, and with FILES_DIR the plain files below it (each request of one is
// written to standard error as "request PATH"). The page fetches the movie and hands its bytes to the player with a
// base URL, as the application's host page does. The movie's first frame asks
// for FIRST_REQUEST (the main movie's first loadMovie, relative to the movie);
// when that request arrives the program writes "first frame" to standard error
// and answers 404. Once the player's load() has settled the page asks for
// _loaded (answered 404), as the application's page reports that it is ready.
// Each FS command of the movie is written to standard error as
// "fscommand WORD" (the playing benchmark times the movie's frames by them).
// It runs until killed.
//
// Two variables set how it draws, so that the benchmarks can hold the
// application against Ruffle alone at its default and at its best:
//   BARE_RUFFLE_RENDERER=NAME    the player's preferredRenderer (canvas,
//                                webgl, wgpu-webgl, webgpu); unset: the
//                                player's own order
//   BARE_RUFFLE_COMPOSITING=off  the web view's hardware-acceleration policy
//                                "never" (the engine paints the page on the
//                                CPU); unset or anything else: the engine's own
// and BARE_RUFFLE_CONFIG='{"quality": "low"}' adds a JSON object's members to
// the player's configuration (to try the player's other settings by hand).
// "Ruffle alone at its best" on software GL is canvas without compositing.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace {

constexpr const char* kScheme = "bare";
constexpr const char* kOrigin = "bare://page/";

struct Setup {
    std::string playerDir;
    std::string moviePath;
    std::string firstRequest;
    std::string filesDir;
};

Setup setup;

const char* contentTypeFor(const std::string& path)
{
    auto endsWith = [&](const char* suffix) {
        const std::string s(suffix);
        return path.size() >= s.size() && path.compare(path.size() - s.size(), s.size(), s) == 0;
    };
    if (endsWith(".html"))
        return "text/html; charset=utf-8";
    if (endsWith(".js"))
        return "text/javascript; charset=utf-8";
    if (endsWith(".wasm"))
        return "application/wasm";
    if (endsWith(".swf"))
        return "application/x-shockwave-flash";
    return "application/octet-stream";
}

// A page's JavaScript string literal of TEXT (JSON's quoting is JavaScript's).
std::string scriptString(const char* text)
{
    gchar* quoted = g_strescape(text, nullptr);
    std::string literal = std::string("\"") + quoted + "\"";
    g_free(quoted);
    return literal;
}

// The player's configuration beyond the bare page's own: the renderer asked
// for, and any members of BARE_RUFFLE_CONFIG.
std::string extraConfigurationScript()
{
    std::string script;
    if (const char* renderer = g_getenv("BARE_RUFFLE_RENDERER"); renderer && *renderer)
        script += "window.RufflePlayer.config.preferredRenderer = " + scriptString(renderer) + ";\n";
    if (const char* extra = g_getenv("BARE_RUFFLE_CONFIG"); extra && *extra)
        script += "Object.assign(window.RufflePlayer.config, JSON.parse(" + scriptString(extra) + "));\n";
    return script;
}

bool compositingOff()
{
    const char* compositing = g_getenv("BARE_RUFFLE_COMPOSITING");
    return compositing && std::strcmp(compositing, "off") == 0;
}

std::string pageText()
{
    return R"(<!DOCTYPE html>
<html lang="en"><head><meta charset="utf-8"><title>Ruffle</title>
<style>html, body { margin: 0; width: 100%; height: 100%; overflow: hidden; background: #000; }
#stage, #stage > * { width: 100%; height: 100%; display: block; }</style>
<script src="ruffle/ruffle.js"></script></head>
<body><div id="stage"></div><script>
window.RufflePlayer = window.RufflePlayer || {};
window.RufflePlayer.config = {publicPath: ")"
        + std::string(kOrigin) + R"(ruffle/", autoplay: "on",
    unmuteOverlay: "hidden", splashScreen: false, letterbox: "on", logLevel: "warn", allowScriptAccess: true};
)" + extraConfigurationScript()
        + R"(const movie = fetch("movie.swf").then((response) => response.arrayBuffer());
const player = window.RufflePlayer.newest().createPlayer();
document.getElementById("stage").appendChild(player);
player.ruffle().addFSCommandHandler((command) => { fetch("_fscommand/" + encodeURIComponent(command)); return true; });
movie.then((data) => player.ruffle().load({data, swfFileName: "movie.swf", base: ")"
        + std::string(kOrigin) + R"("}))
    .then(() => fetch("_loaded"), () => fetch("_loaded"));
</script></body></html>
)";
}

bool readFile(const std::string& path, std::string& out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

void respond(WebKitURISchemeRequest* request, std::string body, const char* type, guint status)
{
    auto* owned = new std::string(std::move(body));
    GBytes* bytes = g_bytes_new_with_free_func(
        owned->data(), owned->size(), [](gpointer p) { delete static_cast<std::string*>(p); }, owned);
    GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
    WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, gint64(g_bytes_get_size(bytes)));
    webkit_uri_scheme_response_set_status(response, status, status == 200 ? "OK" : "Not Found");
    webkit_uri_scheme_response_set_content_type(response, type);
    // The headers replace the content type given above, so they carry it too:
    // without application/wasm the player compiles its code the slow way.
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    soup_message_headers_append(headers, "Content-Type", type);
    webkit_uri_scheme_response_set_http_headers(response, headers);
    webkit_uri_scheme_request_finish_with_response(request, response);
    g_object_unref(response);
    g_object_unref(stream);
    g_bytes_unref(bytes);
}

void answer(WebKitURISchemeRequest* request, gpointer)
{
    std::string path = webkit_uri_scheme_request_get_path(request);
    if (g_getenv("BARE_RUFFLE_PAGE_DEBUG"))
        std::fprintf(stderr, "request %s\n", path.c_str());
    if (!path.empty() && path[0] == '/')
        path.erase(0, 1);
    if (path.rfind("_fscommand/", 0) == 0) {
        std::fprintf(stderr, "fscommand %s\n", path.c_str() + std::strlen("_fscommand/"));
        respond(request, "", "text/plain", 404);
        return;
    }
    if (path == setup.firstRequest) {
        std::fprintf(stderr, "first frame\n");
        respond(request, "", "text/plain", 404);
        return;
    }
    std::string body;
    if (path.empty() || path == "index.html") {
        respond(request, pageText(), contentTypeFor(".html"), 200);
    } else if ((path == "movie.swf" && readFile(setup.moviePath, body))
        || (path.rfind("ruffle/", 0) == 0 && path.find("..") == std::string::npos
            && readFile(setup.playerDir + "/" + path, body))) {
        respond(request, std::move(body), contentTypeFor(path), 200);
    } else if (!setup.filesDir.empty() && path.find("..") == std::string::npos
        && readFile(setup.filesDir + "/" + path, body)) {
        std::fprintf(stderr, "request %s\n", path.c_str());
        respond(request, std::move(body), contentTypeFor(path), 200);
    } else {
        respond(request, "", "text/plain", 404);
    }
}

WebKitWebContext* makeContext()
{
    WebKitWebContext* context = webkit_web_context_new_ephemeral();
    webkit_web_context_set_cache_model(context, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
    const gchar* languages[] = {"en-US", nullptr};
    webkit_web_context_set_preferred_languages(context, languages);
    webkit_web_context_register_uri_scheme(context, kScheme, answer, nullptr, nullptr);
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
    webkit_security_manager_register_uri_scheme_as_secure(security, kScheme);
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kScheme);
    return context;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4 && argc != 5) {
        std::fprintf(stderr, "usage: %s PLAYER_DIR MOVIE.swf FIRST_REQUEST [FILES_DIR]\n", argv[0]);
        return 2;
    }
    setup = {argv[1], argv[2], argv[3], argc == 5 ? argv[4] : ""};
    gtk_init(&argc, &argv);

    WebKitWebContext* context = makeContext();
    const gboolean debugging = g_getenv("BARE_RUFFLE_PAGE_DEBUG") != nullptr;
    WebKitSettings* settings = webkit_settings_new_with_settings("enable-javascript", TRUE,
        "media-playback-requires-user-gesture", FALSE, "enable-write-console-messages-to-stdout", debugging, nullptr);
    if (compositingOff())
        webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    WebKitWebsitePolicies* policies
        = webkit_website_policies_new_with_policies("autoplay", WEBKIT_AUTOPLAY_ALLOW, nullptr);
    GtkWidget* view = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "settings", settings,
        "website-policies", policies, nullptr));

    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window), "Ruffle");
    gtk_window_set_default_size(GTK_WINDOW(window), 1024, 768);
    gtk_container_add(GTK_CONTAINER(window), view);
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
    gtk_window_fullscreen(GTK_WINDOW(window));
    gtk_widget_show_all(window);

    webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), (std::string(kOrigin) + "index.html").c_str());
    gtk_main();
    return 0;
}
