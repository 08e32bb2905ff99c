// The movie's function calls and FS commands.
#include "app/GlyphGrove_Tuneup_SoundsAppDelegate.h"

// Ignores the view, the name and the arguments. The text equals kFunctionCallAnswer but is written
// out here, so changing that constant does not change this answer.
platform::Value GlyphGrove_Tuneup_SoundsAppDelegate::flashViewCallFunctionWithArguments(platform::ESFlashView&, const std::string&, const std::vector<platform::Value>&) { return platform::Value("return to AS"); }
platform::Value GlyphGrove_Tuneup_SoundsAppDelegate::flashViewInvokeFSCommandWithArguments(platform::ESFlashView&, const std::string&, const std::vector<platform::Value>&) { return {}; }
void GlyphGrove_Tuneup_SoundsAppDelegate::appendMessageToLog(const platform::Value&) { }
void GlyphGrove_Tuneup_SoundsAppDelegate::doIt(const platform::Value&) { }
