// The recording controller.
#include "app/GlyphGrove_Tuneup_SoundsAppDelegate.h"

// The four methods that return a long answer 0 at once, and ResetRecording does nothing; none
// touches the delegate's state.
long GlyphGrove_Tuneup_SoundsAppDelegate::StartRecording() { return 0; }
long GlyphGrove_Tuneup_SoundsAppDelegate::StopRecording() { return 0; }
long GlyphGrove_Tuneup_SoundsAppDelegate::PlayRecording() { return 0; }
long GlyphGrove_Tuneup_SoundsAppDelegate::StopPlayRecording() { return 0; }
void GlyphGrove_Tuneup_SoundsAppDelegate::ResetRecording() { }
