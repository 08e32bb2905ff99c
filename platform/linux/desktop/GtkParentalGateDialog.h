#pragma once
// The parental gate's dialog: modal over the course's window, the question,
// a field for the answer and Cancel / Open. Enter in the field is Open; Esc,
// Cancel and the window's close button open nothing. One answer a question:
// a wrong one closes the dialog, and after two wrong answers in a row the
// next asking shows its question but takes no answer for a short pause.

#include "platform/linux/desktop/GatedWorkspace.h"
#include "platform/linux/desktop/ParentalGate.h"
#include "platform/linux/desktop/ParentalGatePause.h"

#include <gtk/gtk.h>

#include <chrono>
#include <functional>
#include <memory>

namespace platform::linux_desktop {

class GtkParentalGateDialog final : public GateAsker {
public:
    // PARENT: the window the dialog stands over (none: it stands alone).
    // PAUSE: how long an asking after two wrong answers waits.
    explicit GtkParentalGateDialog(std::function<GtkWindow*()> parent,
        std::chrono::milliseconds pause = ParentalGatePause::kPause)
        : m_parent(std::move(parent))
        , m_pause(pause)
    {
    }
    ~GtkParentalGateDialog() override;
    GtkParentalGateDialog(const GtkParentalGateDialog&) = delete;
    GtkParentalGateDialog& operator=(const GtkParentalGateDialog&) = delete;

    void ask(std::function<void(bool passed)> done) override;

    // The open dialog and its question, for the tests; null when none is open.
    GtkWidget* dialog() const { return m_dialog; }
    GtkWidget* answerField() const { return m_answer; }
    const ParentalGate* gate() const { return m_gate.get(); }
    // Whether the open dialog takes an answer (not during the pause).
    bool takesAnswers() const { return m_dialog && m_pauseTimer == 0; }

private:
    void finish(bool passed);
    void showQuestion();
    void takeAnswers(bool take);
    static gboolean onPauseEnded(gpointer self);
    static void onResponse(GtkDialog*, gint response, gpointer self);

    std::function<GtkWindow*()> m_parent;
    std::function<void(bool)> m_done;
    std::unique_ptr<ParentalGate> m_gate;
    ParentalGatePause m_pause;
    guint m_pauseTimer = 0;
    GtkWidget* m_dialog = nullptr;
    GtkWidget* m_lead = nullptr;
    GtkWidget* m_question = nullptr;
    GtkWidget* m_answer = nullptr;
};

} // namespace platform::linux_desktop
