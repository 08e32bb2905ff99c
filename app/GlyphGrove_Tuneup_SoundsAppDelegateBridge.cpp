// The movie's function calls and FS commands.
#include "app/GlyphGrove_Tuneup_SoundsAppDelegate.h"

#include "bridge/FSCommandDispatch.h"
#include "bridge/FunctionCallDispatch.h"
#include "bridge/MovieCommandTarget.h"
#include "platform/SystemLog.h"

namespace {

// The delegate's own messages behind the movie's commands.
class DelegateCommands final : public bridge::MovieCommandTarget {
public:
    explicit DelegateCommands(GlyphGrove_Tuneup_SoundsAppDelegate& delegate) : m_delegate(delegate) { }

    // Both branches end in the same terminate call with the delegate as sender; only the delayed
    // one goes through killApp.
    void exitApplication() override
    {
        // On 10.8 and later the player's callback returns first and the
        // application ends a second later from the run loop.
        if (isLion) {
            // The lambda captures the delegate, not this: the DelegateCommands object is a local
            // of the call being answered and is gone when the delay of one second runs out.
            GlyphGrove_Tuneup_SoundsAppDelegate* delegate = &m_delegate;
            platform::NSApp().performSelectorWithObjectAfterDelay({"killApp", [delegate] { delegate->killApp(); }},
                1.0);
        } else {
            platform::NSApp().terminate(&m_delegate);
        }
    }
    void goPrevScreenMode() override { m_delegate.goPrevScreenMode(); }
    void goFullScreenMode() override { m_delegate.goFullScreenMode(); }
    // The status is dropped here and in the three calls below. A recording or playback that cannot
    // start has by then shown its own notice.
    void StartRecording() override { m_delegate.StartRecording(); }
    void StopRecording() override { m_delegate.StopRecording(); }
    void PlayRecording() override { m_delegate.PlayRecording(); }
    void StopPlayRecording() override { m_delegate.StopPlayRecording(); }
    void ResetRecording() override { m_delegate.ResetRecording(); }

private:
    // Not owned; it must outlive this object, which holds for a target made on the stack by the
    // delegate's own method.
    GlyphGrove_Tuneup_SoundsAppDelegate& m_delegate;
};

} // namespace

platform::Value GlyphGrove_Tuneup_SoundsAppDelegate::flashViewCallFunctionWithArguments(platform::ESFlashView&,
    const std::string& name, const std::vector<platform::Value>& arguments)
{
    // A target holds nothing but the reference, so each call makes a fresh one and recording or
    // screen state stays in the delegate.
    DelegateCommands commands(*this);
    return bridge::callFunction(commands, name, arguments);
}

platform::Value GlyphGrove_Tuneup_SoundsAppDelegate::flashViewInvokeFSCommandWithArguments(platform::ESFlashView& view,
    const std::string& command, const std::vector<platform::Value>& arguments)
{
    DelegateCommands commands(*this);
    // Unlike a function call, an FS command also passes on the view it came from.
    return bridge::invokeFSCommand(commands, view, command, arguments);
}

void GlyphGrove_Tuneup_SoundsAppDelegate::appendMessageToLog(const platform::Value& message)
{
    platform::systemLog(message.description());
}

void GlyphGrove_Tuneup_SoundsAppDelegate::doIt(const platform::Value&) { }
