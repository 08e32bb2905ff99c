#pragma once
// The Flash view component: a view that runs the Flash player from the
// bundle's PlugIns folder and hands the player's requests to its delegate.
// Everything is called, and calls back, on the main thread.

#include "platform/PluginStream.h"
#include "platform/Types.h"
#include "platform/URL.h"
#include "platform/Value.h"
#include "platform/View.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class ESFlashView;

// The variable that a delegate sets while the movie waits in its FS command
// "LIPSYNC": a view makes the new value the one the movie reads in its very
// next action.
inline constexpr std::string_view kFlashLipSyncVariable = "m_LipSync";

class ESFlashViewDelegate {
public:
    virtual ~ESFlashViewDelegate() = default;
    // A function call of the movie; the result is the call's result in the movie.
    virtual Value flashViewCallFunctionWithArguments(ESFlashView& view, const std::string& name,
        const std::vector<Value>& arguments)
        = 0;
    virtual Value flashViewInvokeFSCommandWithArguments(ESFlashView& view, const std::string& command,
        const std::vector<Value>& arguments)
        = 0;
    // The navigation policy for a request: 1 opens it in the user's browser,
    // 2 leaves it alone.
    virtual std::int32_t netscapeViewShouldLoadRequestOnTarget(ESFlashView& view, const URLRequest& request,
        std::int32_t target)
        = 0;
    // A request of the player for the bytes behind a URL, answered through
    // the stream before the call returns, or not at all.
    virtual void netscapeViewLoadStream(ESFlashView& view, PluginStream& stream) = 0;
    // The view lost its player (it crashed, stopped or its page was
    // reloaded) and the movie starts afresh, knowing nothing of what the
    // lost one had under way through the delegate (a recording): that is
    // the delegate's to end.
    virtual void flashViewDidLoseItsPlayer(ESFlashView& /*view*/) { }
};

// The movies a course may load besides its main movie, for a view that reads
// them before its player starts (to choose how it draws them). Read on a
// worker thread: an implementation shares nothing with the main thread.
class CourseMovies {
public:
    virtual ~CourseMovies() = default;
    // The file the movies are read from, so that a view that keeps what it
    // learnt of them can tell when they changed; empty when there is none.
    virtual std::string sourcePath() const = 0;
    // Calls READ with each movie in turn (its bytes, and a phrase that names
    // it for the log) until READ returns false. False when a movie could not
    // be read.
    virtual bool forEachMovie(
        const std::function<bool(std::span<const std::uint8_t> movie, const std::string& name)>& read) const = 0;
};

class ESFlashView : public View {
public:
    // A new view with the given frame, from the installed Flash player.
    static std::unique_ptr<ESFlashView> initWithFrame(Rect frame);

    virtual void setBackgroundColor(Color color) = 0;
    virtual void setEnabledSecurity(BOOL enabled) = 0;
    virtual void setSendRightClick(BOOL send) = 0;
    virtual void setDelegate(ESFlashViewDelegate* delegate) = 0;
    virtual void loadMovieAtURLWithBaseURL(const Bytes& movie, const URL& movieURL, const URL& baseURL) = 0;
    virtual void setVariableToValue(const std::string& name, const std::string& value) = 0;
    // The movies the main movie may load, given before it is: a view whose
    // drawing depends on what they ask for reads them. Views that draw every
    // movie alike leave them.
    virtual void setCourseMovies(const std::shared_ptr<const CourseMovies>& /*movies*/) { }
};

class ESFIAPreferences {
public:
    static ESFIAPreferences& sharedPreferences();

    virtual ~ESFIAPreferences() = default;
    // Flash views made afterwards run the player at this path.
    virtual void setFlashPluginPath(const std::string& path) = 0;
    virtual std::string flashPluginPath() const = 0;
};

// What a platform supplies for the two classes above.
class FlashPlayer {
public:
    virtual ~FlashPlayer() = default;
    virtual ESFIAPreferences& sharedPreferences() = 0;
    virtual std::unique_ptr<ESFlashView> createFlashView(Rect frame) = 0;
};

} // namespace platform
