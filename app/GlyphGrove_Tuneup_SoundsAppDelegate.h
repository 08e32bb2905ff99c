#pragma once
// The application's one controller object. Its operations live in app/, one
// file per concern, and forward to the subsystems' classes:
//   ...Launch, ...ScreenModes  launch, main view, screen modes
//   ...Content                 the content container (content/)
//   ...Bridge                  movie function calls, FS commands (bridge/)
//   ...Recording               the recording controller (recording/)

#include "content/CCRC32.h"
#include "platform/Application.h"
#include "platform/FlashView.h"
#include "platform/Sound.h"
#include "platform/Types.h"
#include "platform/Window.h"

#include <cstdint>
#include <memory>

class DCAudioFileRecorder;

// Set once at launch on systems that report 10.8 or later.
extern platform::BOOL isLion;

class GlyphGrove_Tuneup_SoundsAppDelegate final : public platform::ApplicationDelegate,
                                                  public platform::WindowDelegate,
                                                  public platform::ESFlashViewDelegate {
public:
    GlyphGrove_Tuneup_SoundsAppDelegate();
    ~GlyphGrove_Tuneup_SoundsAppDelegate() override; // dealloc
    GlyphGrove_Tuneup_SoundsAppDelegate(const GlyphGrove_Tuneup_SoundsAppDelegate&) = delete;
    GlyphGrove_Tuneup_SoundsAppDelegate& operator=(const GlyphGrove_Tuneup_SoundsAppDelegate&) = delete;

    // Launch and main view (app/).
    void awakeFromNib() override;
    void applicationDidFinishLaunching(const platform::Notification& notification) override;
    void initGlyphGrove();
    void startMainApp();
    platform::BOOL applicationShouldTerminateAfterLastWindowClosed(platform::Application& application) override;
    void killApp();
    void dealloc();
    platform::Window* getWindow() const { return window; }
    void setWindow(platform::Window* newWindow) { window = newWindow; }

    // Screen modes (app/).
    void goFullScreenMode();
    void goPrevScreenMode();
    void willEnterFull(const platform::Notification& notification);
    void didExitFull(const platform::Notification& notification);
    void windowDidResize(const platform::Notification& notification) override;
    platform::Size windowWillUseFullScreenContentSize(platform::Window& window, platform::Size proposedSize) override;

    // Content container and movie streams (app/...Content, over content/).
    void initMainApp();
    // The movies the container serves, for the Flash view to read ahead.
    std::shared_ptr<const platform::CourseMovies> containerMovies() const;
    std::int32_t netscapeViewShouldLoadRequestOnTarget(platform::ESFlashView& view, const platform::URLRequest& request,
        std::int32_t target) override;
    void netscapeViewLoadStream(platform::ESFlashView& view, platform::PluginStream& stream) override;

    // Movie commands (app/...Bridge, over bridge/).
    platform::Value flashViewCallFunctionWithArguments(platform::ESFlashView& view, const std::string& name,
        const std::vector<platform::Value>& arguments) override;
    platform::Value flashViewInvokeFSCommandWithArguments(platform::ESFlashView& view, const std::string& command,
        const std::vector<platform::Value>& arguments) override;
    void appendMessageToLog(const platform::Value& message);
    void doIt(const platform::Value& sender);

    // Recording controller (app/...Recording, over recording/).
    void flashViewDidLoseItsPlayer(platform::ESFlashView& view) override;
    long StartRecording();
    long StopRecording();
    long PlayRecording();
    long StopPlayRecording();
    void ResetRecording();

    // Fields, in declaration order; every one zero, NO or none at first.
    CCRC32 MyCRC32;
    std::uint8_t headerData[4096] {};
    std::int32_t headerSz = 0;
    platform::Rect windowFrame {};
    platform::BOOL isFullScreen = platform::NO;
    std::int32_t startOffset = 0;
    std::int32_t endOffset = 0;
    platform::Window* window = nullptr;
    std::unique_ptr<platform::ESFlashView> flashView;
    std::shared_ptr<platform::Sound> sound;
    unsigned char gIsRecording = 0;
    DCAudioFileRecorder* gAudioFileRecorder = nullptr;
    std::uint8_t key1[16] {};
    std::uint8_t iv1[16] {};
};
