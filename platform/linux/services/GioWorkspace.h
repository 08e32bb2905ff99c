#pragma once

#include "platform/Workspace.h"

#include <glib.h>

#include <string>
#include <vector>

namespace platform::linux_services {

// The user's default handler for a URL's scheme, launched by GIO without a
// shell; where GIO knows none (a desktop that registers no default browser
// with it answers "Operation not supported"), xdg-open, which also tries
// $BROWSER, x-www-browser and the well-known browsers. A page that neither
// can open is named in the log and told to the parent by a notice.
class GioWorkspace final : public Workspace {
public:
    static constexpr const char* kFallbackOpener = "xdg-open";

    // NOT_PASSED_ON: variables this process set for its own children (the
    // web engine's), which a browser it starts must not inherit: the sound
    // server would name the browser's sound after the course. OPENER: the
    // program tried after GIO, found on PATH, started with the URL as its
    // one argument.
    explicit GioWorkspace(std::vector<std::string> notPassedOn = {}, std::string opener = kFallbackOpener);
    ~GioWorkspace() override;
    GioWorkspace(const GioWorkspace&) = delete;
    GioWorkspace& operator=(const GioWorkspace&) = delete;

    // YES when GIO started the handler or the fallback opener was started;
    // the opener's failure comes later, when it exits.
    BOOL openURL(const URL& url) override;
    // The fallback openers started and not yet exited.
    std::size_t openersRunning() const { return m_openers.size(); }

private:
    struct Opener;

    bool launchWithGio(const std::string& address, std::string& whyNot) const;
    bool startOpener(const std::string& address, const std::string& gioFailure);
    static void onOpenerExited(GPid pid, gint status, gpointer opener);
    void openerExited(Opener* opener, gint status);
    static void cannotOpen(const std::string& address, const std::string& why);

    std::vector<std::string> m_notPassedOn;
    std::string m_opener;
    std::vector<Opener*> m_openers;
};

} // namespace platform::linux_services
