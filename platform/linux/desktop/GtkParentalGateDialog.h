#pragma once
// The parental gate's dialog: modal over the course's window, the question,
// a field for the answer and Cancel / Open. Enter in the field is Open; Esc,
// Cancel and the window's close button open nothing. A wrong answer asks a
// new question until the attempts are used up.

#include "platform/linux/desktop/GatedWorkspace.h"
#include "platform/linux/desktop/ParentalGate.h"

#include <gtk/gtk.h>

#include <functional>
#include <memory>

namespace platform::linux_desktop {

class GtkParentalGateDialog final : public GateAsker {
public:
    // PARENT: the window the dialog stands over (none: it stands alone).
    explicit GtkParentalGateDialog(std::function<GtkWindow*()> parent) : m_parent(std::move(parent)) { }
    ~GtkParentalGateDialog() override;
    GtkParentalGateDialog(const GtkParentalGateDialog&) = delete;
    GtkParentalGateDialog& operator=(const GtkParentalGateDialog&) = delete;

    void ask(std::function<void(bool passed)> done) override;

    // The open dialog and its question, for the tests; null when none is open.
    GtkWidget* dialog() const { return m_dialog; }
    GtkWidget* answerField() const { return m_answer; }
    const ParentalGate* gate() const { return m_gate.get(); }

private:
    void finish(bool passed);
    void showQuestion(const char* lead);
    static void onResponse(GtkDialog*, gint response, gpointer self);

    std::function<GtkWindow*()> m_parent;
    std::function<void(bool)> m_done;
    std::unique_ptr<ParentalGate> m_gate;
    GtkWidget* m_dialog = nullptr;
    GtkWidget* m_lead = nullptr;
    GtkWidget* m_question = nullptr;
    GtkWidget* m_answer = nullptr;
};

} // namespace platform::linux_desktop
