#include "platform/linux/flashview/PlayerPage.h"

#include <utility>

namespace platform::linux_flashview {

PlayerPage::PlayerPage(Host host) : m_host(std::move(host)) { }

void PlayerPage::startPage(State state)
{
    m_state = state;
    for (PageLifecycleListener* listener : m_listeners)
        listener->pageStarts();
}

void PlayerPage::load()
{
    if (m_state == State::Lost)
        return;
    startPage(State::Loading);
    m_loadAwaited = true;
    m_host.loadPage();
}

void PlayerPage::configurationAsked()
{
    switch (m_state) {
    case State::Loading:
        // The page the view loaded starts: its player loads the main movie again.
        startPage(State::Configured);
        return;
    case State::Lost:
        return;
    default:
        lose("the page was reloaded", Restart::AlreadyStarted);
        return;
    }
}

void PlayerPage::ready()
{
    if (m_state == State::Configured)
        m_state = State::Ready;
}

void PlayerPage::playerStopped(const std::string& reason)
{
    if (m_state == State::Lost || m_state == State::Replacing)
        return;
    lose("the player stopped (" + reason + ")", Restart::InNewProcess);
}

void PlayerPage::webProcessEnded(bool byView, bool crashed)
{
    if (m_state == State::Lost)
        return;
    if (m_state == State::Replacing && byView) {
        // Ended by this view, the loss already counted and told.
        load();
        return;
    }
    lose(std::string("the web process ") + (crashed ? "crashed" : "was ended"), Restart::InThisProcess);
}

void PlayerPage::lose(const std::string& what, Restart restart)
{
    const bool comesBack = m_restarts.restartAfterCrashAt(m_host.now());
    if (!comesBack)
        m_state = State::Lost;
    // The view tells the delegate first, which ends what the lost player had
    // under way (a recording); what that leaves for the page goes with it.
    m_host.playerLost(what, comesBack);
    for (PageLifecycleListener* listener : m_listeners)
        listener->pageLost();
    if (!comesBack)
        return;
    switch (restart) {
    case Restart::InNewProcess:
        m_state = State::Replacing;
        m_host.endWebProcess();
        return;
    case Restart::InThisProcess:
        load();
        return;
    case Restart::AlreadyStarted:
        startPage(State::Configured);
        return;
    }
}

const char* describe(PlayerPage::State state)
{
    switch (state) {
    case PlayerPage::State::NotLoaded:
        return "not loaded";
    case PlayerPage::State::Loading:
        return "loading";
    case PlayerPage::State::Configured:
        return "configured";
    case PlayerPage::State::Ready:
        return "ready";
    case PlayerPage::State::Replacing:
        return "replacing";
    case PlayerPage::State::Lost:
        return "lost";
    }
    return "unknown";
}

} // namespace platform::linux_flashview
