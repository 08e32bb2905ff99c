#pragma once
// The movies and files the player asks for (the scheme's Stream requests):
// the main movie, prepared with the host's first-frame action, and every
// other load, which goes to the delegate's stream (StreamingPluginStream.h).
//
// A page that reports what it has received of a movie (its request says
// so) is sent at most kPageWindow ahead of its report: the bytes between lie
// in the web engine's buffers, out of this side's sight, and would otherwise
// pile up there while the page is slower than the container.

#include "platform/FlashView.h"
#include "platform/linux/flashview/ChunkQueue.h"
#include "platform/linux/flashview/PageBridge.h"
#include "platform/linux/flashview/PlayerPage.h"

#include <webkit2/webkit2.h>

#include <cstddef>
#include <cstdint>
#include <future>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace platform::linux_flashview {

class MovieStreams final : public PageLifecycleListener {
public:
    static constexpr std::size_t kPageWindow = 8 << 20;
    // Variables the movie reads straight after the call that sets them: the
    // main movie's first-frame action gives each a getter that asks the page.
    static constexpr std::string_view kLiveVariables[] = {kFlashLipSyncVariable};

    // VIEW is the one the delegate's calls name; DELEGATE is the view's
    // pointer, which it may change at any time. The page's reports of what
    // it received come through BRIDGE.
    MovieStreams(ESFlashView& view, ESFlashViewDelegate* const& delegate, PageBridge& bridge);

    // The main movie from now on: MOVIE, served at the request URL
    // MOVIE_PATH (a file URL's path), prepared on a worker thread meanwhile.
    void setMainMovie(const Bytes& movie, std::optional<std::string> moviePath);
    // A page starting afresh: its player loads the main movie again.
    void pageStarts() override { m_movieServed = false; }
    void pageLost() override { }

    void answer(WebKitURISchemeRequest* request, const std::string& requestURL);

private:
    // The page's report of what it has received of a stream.
    void noteReceived(const ReceivedReport& report);
    const Bytes& preparedMovie();
    bool isMainMovie(const std::string& requestURL) const;

    ESFlashView& m_view;
    ESFlashViewDelegate* const& m_delegate;
    // The main movie with the host's first-frame action, made on a worker
    // thread while the web process starts; served when the player of a page
    // asks for the movie's own URL the first time.
    std::future<Bytes> m_preparedMovie;
    Bytes m_movie;
    bool m_movieServed = false;
    std::optional<std::string> m_moviePath;
    // The streams being filled whose page reports what it has received, by
    // the number their response carries.
    std::map<std::uint64_t, ChunkQueue*> m_reportedStreams;
    std::uint64_t m_lastStreamNumber = 0;
};

} // namespace platform::linux_flashview
