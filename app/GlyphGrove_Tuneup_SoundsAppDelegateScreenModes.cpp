// Windowed and full-screen presentation.
#include "app/GlyphGrove_Tuneup_SoundsAppDelegate.h"

void GlyphGrove_Tuneup_SoundsAppDelegate::goFullScreenMode() { }
void GlyphGrove_Tuneup_SoundsAppDelegate::goPrevScreenMode() { }
void GlyphGrove_Tuneup_SoundsAppDelegate::willEnterFull(const platform::Notification&) { }
void GlyphGrove_Tuneup_SoundsAppDelegate::didExitFull(const platform::Notification&) { }
void GlyphGrove_Tuneup_SoundsAppDelegate::windowDidResize(const platform::Notification&) { }
platform::Size GlyphGrove_Tuneup_SoundsAppDelegate::windowWillUseFullScreenContentSize(platform::Window&, platform::Size proposedSize) { return proposedSize; }
