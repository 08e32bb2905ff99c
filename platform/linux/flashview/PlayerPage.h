#pragma once
// The life of the player's page, as one state machine: the view loads the
// page, the page asks for its configuration and reports that its player is
// ready; the player can be lost (its web process dies or is ended, it stops
// inside its WebAssembly, or the page is reloaded by someone other than the
// view), and the page then starts again, in the same web process or in a
// new one, unless that has happened too often lately.
//
//   NotLoaded --load--> Loading --configuration--> Configured --ready--> Ready
//   any page state --lost--> Loading (crash), Replacing (a trap: the web
//   process is ended first) or Configured (reloaded: the page is already
//   starting again); Replacing --the web process ended by the view--> Loading;
//   the kMostCrashes-th loss within the window --> Lost, for good.
//
// The page's parts (the bridge, the streams) hear when a page starts and
// when one is lost; the view does what the machine asks of the web view.

#include "platform/linux/flashview/PlayerRestarts.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace platform::linux_flashview {

// A part of the page that keeps something per page.
class PageLifecycleListener {
public:
    virtual ~PageLifecycleListener() = default;
    // A new page starts: it knows nothing yet.
    virtual void pageStarts() = 0;
    // The page (and its player) is gone.
    virtual void pageLost() = 0;
};

class PlayerPage {
public:
    enum class State { NotLoaded, Loading, Configured, Ready, Replacing, Lost };

    // What the machine asks of the view around it.
    struct Host {
        // Load the player's page into the web view.
        std::function<void()> loadPage;
        // End the web process, so that the page starts in a new one.
        std::function<void()> endWebProcess;
        // The player was lost (WHAT says how); COMES_BACK false: for good
        // (the view ends the application).
        std::function<void(const std::string& what, bool comesBack)> playerLost;
        // The machine's clock (the window of the restarts counts on it).
        std::function<PlayerRestarts::Clock::time_point()> now = [] { return PlayerRestarts::Clock::now(); };
    };

    explicit PlayerPage(Host host);

    void addListener(PageLifecycleListener& listener) { m_listeners.push_back(&listener); }
    State state() const { return m_state; }

    // The view loads the page (its first load, the movie starting afresh).
    void load();
    // Whether a navigation of the web view to the page is the view's own
    // load (once a load); any other is a movie's, which never navigates the
    // page that hosts it.
    bool admitsNavigationToThePage() { return std::exchange(m_loadAwaited, false); }
    // The page asks for its configuration. Without the view's load it was
    // reloaded by someone else: the player before it is lost.
    void configurationAsked();
    // The page's player is ready for the movie.
    void ready();
    // The player stopped inside its WebAssembly, for REASON. A player started
    // in the same web process after a trap trapped far more often (3 starts
    // of 15, against none of 15 in a new process): the page starts again in a
    // new one.
    void playerStopped(const std::string& reason);
    // The web process ended: by the view's own request (BY_VIEW), crashed
    // (CRASHED), or otherwise ended.
    void webProcessEnded(bool byView, bool crashed);

private:
    enum class Restart { InNewProcess, InThisProcess, AlreadyStarted };
    void lose(const std::string& what, Restart restart);
    void startPage(State state);

    Host m_host;
    State m_state = State::NotLoaded;
    bool m_loadAwaited = false;
    PlayerRestarts m_restarts;
    std::vector<PageLifecycleListener*> m_listeners;
};

const char* describe(PlayerPage::State state);

} // namespace platform::linux_flashview
