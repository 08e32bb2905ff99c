// Starts a recording through the controller and keeps it running until the
// process is killed: the recording file is never completed. With the
// argument "end-on-request", a line on standard input ends the process as
// terminate: does, without stopping the recording first; the time that
// took is printed, in milliseconds.

#include "app/GlyphGrove_Tuneup_SoundsAppDelegate.h"
#include "platform/Application.h"
#include "platform/Services.h"
#include "platform/linux/audio/LinuxAudioServices.h"
#include "tests/double/FakePlatform.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv)
{
    platform::linux_audio::installServices(platform::services());
    // A start that fails asks for a notice; the status printed says it.
    static test_double::FakeNotices notices;
    platform::services().notices = &notices;
    auto* delegate = new GlyphGrove_Tuneup_SoundsAppDelegate;
    long status = delegate->StartRecording();
    std::printf("%ld\n", status);
    std::fflush(stdout);
    if (status != 0)
        return 1;
    if (argc > 1 && std::strcmp(argv[1], "end-on-request") == 0) {
        char line[16];
        if (!std::fgets(line, sizeof line, stdin))
            return 1;
        const auto begin = std::chrono::steady_clock::now();
        platform::prepareForTermination();
        std::printf("%.1f\n",
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count());
        std::fflush(nullptr);
        std::exit(0);
    }
    for (;;)
        ::pause();
}
