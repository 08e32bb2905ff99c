#include "platform/linux/flashview/FlashWebContext.h"

#include "platform/SystemLog.h"
#include "platform/linux/flashview/FlashSchemeURL.h"
#include "platform/linux/flashview/PlayerLocale.h"
#include "platform/linux/flashview/SavedDataSweep.h"
#include "platform/linux/flashview/UserDataFolder.h"

#include <string>

namespace platform::linux_flashview {

namespace {

constexpr const char* kViewKey = "glyphgrove-flash-view";

void answerSchemeRequest(WebKitURISchemeRequest* request, gpointer)
{
    WebKitWebView* webView = webkit_uri_scheme_request_get_web_view(request);
    auto* view = webView ? static_cast<FlashSchemeHandler*>(g_object_get_data(G_OBJECT(webView), kViewKey)) : nullptr;
    if (!view) {
        systemLog(std::string("Flash player: no view for ") + webkit_uri_scheme_request_get_uri(request));
        GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "no Flash view for this page");
        webkit_uri_scheme_request_finish_error(request, error);
        g_error_free(error);
        return;
    }
    view->answerSchemeRequest(request);
}

// FOLDER/rhyme-rockets, the user's alone, for what the movies keep between
// launches (a Flash shared object is the page's local storage) and the
// engine's caches; none when it cannot be made.
std::optional<std::string> userFolder(const char* folder)
{
    auto made = userDataFolder(folder, kUserFolderName);
    if (!made) {
        systemLog(
            "Flash player: " + made.failure().reason + "; the movies' saved data lasts until the application ends");
        return std::nullopt;
    }
    // The engine would block for good opening a named pipe there.
    for (const PassedOver& passed : removeWhatIsNoFile(*made))
        systemLog("Flash player: passed over " + passed.path + ", " + passed.what + " and no file of saved data;"
            + " removed, the engine makes its own");
    return std::move(*made);
}

WebKitWebsiteDataManager* websiteDataManager()
{
    auto data = userFolder(g_get_user_data_dir());
    auto cache = data ? userFolder(g_get_user_cache_dir()) : std::nullopt;
    if (!data || !cache)
        return webkit_website_data_manager_new_ephemeral();
    return webkit_website_data_manager_new("base-data-directory", data->c_str(), "base-cache-directory", cache->c_str(),
        nullptr);
}

} // namespace

WebKitWebContext* flashWebContext()
{
    static WebKitWebContext* context = [] {
        WebKitWebsiteDataManager* manager = websiteDataManager();
        WebKitWebContext* made = webkit_web_context_new_with_website_data_manager(manager);
        g_object_unref(manager);
        webkit_web_context_set_cache_model(made, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
        // Ruffle takes its language (its messages, the movie's
        // System.capabilities.language) from navigator.language. WebKit's own
        // answer under LANG=C is "c", which is no language tag, and the
        // player never starts: the tag is always made here.
        const std::string locale = playerLocaleFromEnvironment();
        const gchar* languages[] = {locale.c_str(), nullptr};
        webkit_web_context_set_preferred_languages(made, languages);
        webkit_web_context_register_uri_scheme(made, kFlashScheme, answerSchemeRequest, nullptr, nullptr);
        WebKitSecurityManager* security = webkit_web_context_get_security_manager(made);
        webkit_security_manager_register_uri_scheme_as_secure(security, kFlashScheme);
        webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kFlashScheme);
        return made;
    }();
    return context;
}

void attachFlashView(WebKitWebView* webView, FlashSchemeHandler* view)
{
    g_object_set_data(G_OBJECT(webView), kViewKey, view);
}

} // namespace platform::linux_flashview
