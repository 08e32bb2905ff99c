// The delegate's side of the content store: opening the container, answering
// the player's stream requests and navigation-policy queries.
#include "app/GlyphGrove_Tuneup_SoundsAppDelegate.h"

void GlyphGrove_Tuneup_SoundsAppDelegate::initMainApp() { }
std::int32_t GlyphGrove_Tuneup_SoundsAppDelegate::netscapeViewShouldLoadRequestOnTarget(platform::ESFlashView&, const platform::URLRequest&, std::int32_t) { return 2; }
void GlyphGrove_Tuneup_SoundsAppDelegate::netscapeViewLoadStream(platform::ESFlashView&, platform::PluginStream&) { }
