/*
 * Drives the player page's state machine through scripted events and checks, after each one, the
 * state it is in and the exact calls it made. The callbacks and the two listeners write into one
 * shared log, so the order between them is checked too. Nothing real is loaded or ended: a step
 * that expects "end web process" needs a later step to report that the process has ended. Time is
 * a plain value that steps move forward, which lets the limit on repeated losses be tested without
 * waiting.
 */
#include "platform/linux/flashview/PlayerPage.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace std::chrono_literals;
using platform::linux_flashview::PageLifecycleListener;
using platform::linux_flashview::PlayerPage;
using platform::linux_flashview::PlayerRestarts;
using State = PlayerPage::State;

namespace {

// The machine with a view and two listeners that write down what they are
// asked, and a clock the steps move.
struct Machine {
    // Declared ahead of the listeners and the page, which write to it through a reference and
    // through this.
    std::vector<std::string> calls;
    // Only after() moves this clock; a step without it happens at the same instant as the step
    // before.
    PlayerRestarts::Clock::time_point now = PlayerRestarts::Clock::time_point {} + 1000s;

    struct Listener final : PageLifecycleListener {
        Listener(std::vector<std::string>& log, std::string named) : calls(log), name(std::move(named)) { }
        void pageStarts() override { calls.push_back(name + " starts"); }
        void pageLost() override { calls.push_back(name + " lost"); }
        std::vector<std::string>& calls;
        std::string name;
    };
    Listener bridge {calls, "bridge"};
    Listener streams {calls, "streams"};

    // The callbacks capture this, so a Machine must stay where it was built; a copy's page would
    // still write to the first one's log.
    PlayerPage page {{.loadPage = [this] { calls.push_back("load page"); },
        .endWebProcess = [this] { calls.push_back("end web process"); },
        .playerLost = [this](const std::string& what,
                          bool comesBack) { calls.push_back("lost: " + what + (comesBack ? "" : " (for good)")); },
        .now = [this] { return now; }}};

    Machine()
    {
        // The order of registration is the order of the expected calls: bridge before streams,
        // both for starts and for losses.
        page.addListener(bridge);
        page.addListener(streams);
    }
};

using Event = std::function<void(Machine&)>;
const Event kLoad = [](Machine& m) { m.page.load(); };
const Event kConfiguration = [](Machine& m) { m.page.configurationAsked(); };
const Event kReady = [](Machine& m) { m.page.ready(); };
const Event kTrap = [](Machine& m) { m.page.playerStopped("RuntimeError: unreachable"); };
// The first flag says that the view itself ended the process, which is no new loss; the second
// tells a crash from a process that was ended, and so picks the reason reported.
const Event kEndedByView = [](Machine& m) { m.page.webProcessEnded(true, false); };
const Event kCrash = [](Machine& m) { m.page.webProcessEnded(false, true); };
const Event kKilled = [](Machine& m) { m.page.webProcessEnded(false, false); };
// Moves the clock before the event, so the event sees the later time. The lambda captures by copy
// because it is stored in a Step and runs after this function has returned.
Event after(std::chrono::seconds wait, const Event& event)
{
    return [=](Machine& m) {
        m.now += wait;
        event(m);
    };
}

// One event with the state expected after it and the calls expected during it, not those of
// earlier steps.
struct Step {
    const char* what;
    Event event;
    State state;
    std::vector<std::string> calls;
};

// One machine serves all the steps, so state, clock and past losses carry over from one to the
// next; only the log is cleared. A failed step does not stop the run, so later failures may merely
// follow from the first.
void run(const std::vector<Step>& steps)
{
    Machine machine;
    for (const Step& step : steps) {
        machine.calls.clear();
        step.event(machine);
        EXPECT_EQ(machine.page.state(), step.state) << step.what << ": " << describe(machine.page.state());
        EXPECT_EQ(machine.calls, step.calls) << step.what;
    }
}

// The calls when a page asks for its configuration; kLoads adds the view's own load, which comes
// after the listeners have been told.
const std::vector<std::string> kStarts {"bridge starts", "streams starts"};
const std::vector<std::string> kLoads {"bridge starts", "streams starts", "load page"};

} // namespace

// The listeners are told of a start twice, at the load and again when the page asks for its
// configuration, with no loss in between, so a listener has to bear repeated starts.
TEST(PlayerPage, ThePageTheViewLoadsStartsAndBecomesReady)
{
    run({
        {"the view loads the page", kLoad, State::Loading, kLoads},
        {"the page asks for its configuration", kConfiguration, State::Configured, kStarts},
        {"its player is ready", kReady, State::Ready, {}},
        {"a second ready changes nothing", kReady, State::Ready, {}},
    });
}

// How each loss starts the page again: a crash loads it in the web process
// that comes back, a trap ends the web process first and loads the page
// once it has ended, a reload by someone else is a page already starting.
TEST(PlayerPage, EachLossStartsThePageAgainItsOwnWay)
{
    const std::vector<std::string> lostCrash {"lost: the web process crashed", "bridge lost", "streams lost"};
    // The waits keep the losses far enough apart to come back each time: they fall at 0, 60, 120
    // and 150 seconds, so no three lie within one minute. The same configuration event is a normal
    // start while Loading but a reload, and thus a loss, once the page is Ready. A second trap
    // while Replacing is neither reported nor counted.
    run({
        {"load", kLoad, State::Loading, kLoads},
        {"configuration", kConfiguration, State::Configured, kStarts},
        {"ready", kReady, State::Ready, {}},
        {"the web process crashes", kCrash, State::Loading,
            {"lost: the web process crashed", "bridge lost", "streams lost", "bridge starts", "streams starts",
                "load page"}},
        {"configuration", after(30s, kConfiguration), State::Configured, kStarts},
        {"ready", kReady, State::Ready, {}},
        {"the player traps", after(30s, kTrap), State::Replacing,
            {"lost: the player stopped (RuntimeError: unreachable)", "bridge lost", "streams lost", "end web process"}},
        {"a second trap report of the same player", kTrap, State::Replacing, {}},
        {"the web process ends as the view asked", kEndedByView, State::Loading, kLoads},
        {"configuration", after(30s, kConfiguration), State::Configured, kStarts},
        {"ready", kReady, State::Ready, {}},
        {"someone reloads the page", after(30s, kConfiguration), State::Configured,
            {"lost: the page was reloaded", "bridge lost", "streams lost", "bridge starts", "streams starts"}},
        {"ready", kReady, State::Ready, {}},
        {"the web process is killed", after(30s, kKilled), State::Loading,
            {"lost: the web process was ended", "bridge lost", "streams lost", "bridge starts", "streams starts",
                "load page"}},
    });
}

// The third loss within a minute is the last: nothing starts again, and
// nothing that follows is a loss.
TEST(PlayerPage, TheThirdLossWithinAMinuteIsForGood)
{
    // Losses at 0, 20 and 40 seconds. A crash while Replacing counts as a loss of its own, unlike
    // the end the view asked for. The listeners still hear of the last loss, but no start or load
    // follows, and even the view's own load leaves the state Lost.
    run({
        {"load", kLoad, State::Loading, kLoads},
        {"a crash before the configuration", kCrash, State::Loading,
            {"lost: the web process crashed", "bridge lost", "streams lost", "bridge starts", "streams starts",
                "load page"}},
        {"a trap", after(20s, kTrap), State::Replacing,
            {"lost: the player stopped (RuntimeError: unreachable)", "bridge lost", "streams lost", "end web process"}},
        {"the web process crashes instead of ending", after(20s, kCrash), State::Lost,
            {"lost: the web process crashed (for good)", "bridge lost", "streams lost"}},
        {"the view's load", kLoad, State::Lost, {}},
        {"a configuration", kConfiguration, State::Lost, {}},
        {"a crash", kCrash, State::Lost, {}},
    });
    // Losses at 0, 60 and 61 seconds. By the third, the first is 61 seconds old and no longer
    // counts, so only two are in the window and the page loads again. The limit is on recent
    // losses, not on their total.
    run({
        {"load", kLoad, State::Loading, kLoads},
        {"a crash", kCrash, State::Loading,
            {"lost: the web process crashed", "bridge lost", "streams lost", "bridge starts", "streams starts",
                "load page"}},
        {"a crash a minute later", after(60s, kCrash), State::Loading,
            {"lost: the web process crashed", "bridge lost", "streams lost", "bridge starts", "streams starts",
                "load page"}},
        {"a third, the first out of the window", after(1s, kCrash), State::Loading,
            {"lost: the web process crashed", "bridge lost", "streams lost", "bridge starts", "streams starts",
                "load page"}},
    });
}
