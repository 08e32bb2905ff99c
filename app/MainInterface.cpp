#include "app/MainInterface.h"

#include "platform/Window.h"

namespace app {

void loadMainInterface(platform::Application& application, GlyphGrove_Tuneup_SoundsAppDelegate& delegate)
{
    platform::Window& window = application.makeMainWindow(kMainWindowFrame);
    application.setDelegate(&delegate);
    window.setDelegate(&delegate);
    delegate.setWindow(&window);
}

platform::MainInterface mainInterface()
{
    return [](platform::Application& application) {
        // Never freed: the platform may call the delegate until the process
        // ends, after any destructor of ours would have run.
        static auto* const delegate = new GlyphGrove_Tuneup_SoundsAppDelegate;
        loadMainInterface(application, *delegate);
    };
}

} // namespace app
