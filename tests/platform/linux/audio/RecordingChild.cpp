// Starts a recording through the controller and keeps it running until the
// process is killed: the recording file is never completed.

#include "app/GlyphGrove_Tuneup_SoundsAppDelegate.h"
#include "platform/Services.h"
#include "platform/linux/audio/LinuxAudioServices.h"

#include <unistd.h>

#include <cstdio>

int main()
{
    platform::linux_audio::installServices(platform::services());
    auto* delegate = new GlyphGrove_Tuneup_SoundsAppDelegate;
    long status = delegate->StartRecording();
    std::printf("%ld\n", status);
    std::fflush(stdout);
    if (status != 0)
        return 1;
    for (;;)
        ::pause();
}
