#pragma once
// Web pages leave the application only past the parental gate: while the
// setting has it on, a request first asks the adult's question and the
// browser opens once it is answered. Cancelling, or failing it, opens
// nothing.

#include "platform/Workspace.h"

#include <functional>

namespace platform::linux_desktop {

// Asks the gate's question over the course. DONE runs once, on the main
// loop, with whether it was passed.
class GateAsker {
public:
    virtual ~GateAsker() = default;
    virtual void ask(std::function<void(bool passed)> done) = 0;
};

class GatedWorkspace final : public Workspace {
public:
    // GATE_ENABLED is read at each request, so a changed setting counts at
    // the next one.
    GatedWorkspace(Workspace& browser, std::function<bool()> gateEnabled, GateAsker& asker)
        : m_browser(browser)
        , m_gateEnabled(std::move(gateEnabled))
        , m_asker(asker)
    {
    }

    // With the gate on: YES when the question is asked, NO while an earlier
    // one is still open (a child pressing the button again gets no second
    // dialog, and that address never opens). Off: the browser's own answer.
    BOOL openURL(const URL& url) override;

private:
    Workspace& m_browser;
    std::function<bool()> m_gateEnabled;
    GateAsker& m_asker;
    bool m_asking = false;
};

} // namespace platform::linux_desktop
