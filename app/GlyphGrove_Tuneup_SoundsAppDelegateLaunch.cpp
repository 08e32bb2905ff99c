// Launch, main view and the application's end.
#include "app/GlyphGrove_Tuneup_SoundsAppDelegate.h"

#include "recording/DCAudioFileRecorder.h"

platform::BOOL isLion = platform::NO;

GlyphGrove_Tuneup_SoundsAppDelegate::GlyphGrove_Tuneup_SoundsAppDelegate() = default;

GlyphGrove_Tuneup_SoundsAppDelegate::~GlyphGrove_Tuneup_SoundsAppDelegate() { dealloc(); }

void GlyphGrove_Tuneup_SoundsAppDelegate::awakeFromNib() { }
void GlyphGrove_Tuneup_SoundsAppDelegate::applicationDidFinishLaunching(const platform::Notification&) { }
void GlyphGrove_Tuneup_SoundsAppDelegate::initGlyphGrove() { }
void GlyphGrove_Tuneup_SoundsAppDelegate::startMainApp() { }
platform::BOOL GlyphGrove_Tuneup_SoundsAppDelegate::applicationShouldTerminateAfterLastWindowClosed(platform::Application&) { return platform::YES; }
void GlyphGrove_Tuneup_SoundsAppDelegate::killApp() { }
void GlyphGrove_Tuneup_SoundsAppDelegate::dealloc() { }
