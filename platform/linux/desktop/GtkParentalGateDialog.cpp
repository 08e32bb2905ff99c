/*
 * Shows one sum at a time in a modal GTK dialog and reports through a callback whether it was
 * answered correctly. ask() builds the window around a new ParentalGate, onResponse() judges what
 * was typed, and finish() tears both down before the callback runs. m_pause outlives the single
 * dialogs, so wrong answers count across askings. A non-zero m_pauseTimer means that a wait is
 * running and answers are not taken.
 */
#include "platform/linux/desktop/GtkParentalGateDialog.h"

#include <random>

namespace platform::linux_desktop {

namespace {

constexpr const char* kTitle = "A question for a grown-up";
constexpr const char* kLead = "This opens a web page outside the course. A grown-up answers, in digits:";
constexpr const char* kLeadWaiting = "Two wrong answers: this one can be answered in a few seconds.";

} // namespace

GtkParentalGateDialog::~GtkParentalGateDialog()
{
    // The timer's callback holds a bare pointer to this object, so the timer must go with it.
    if (m_pauseTimer)
        g_source_remove(m_pauseTimer);
    if (m_dialog)
        gtk_widget_destroy(m_dialog);
}

void GtkParentalGateDialog::ask(std::function<void(bool passed)> done)
{
    m_done = std::move(done);
    m_gate = std::make_unique<ParentalGate>(std::random_device {}());
    GtkWindow* parent = m_parent ? m_parent() : nullptr;
    m_dialog
        = gtk_dialog_new_with_buttons(kTitle, parent, GtkDialogFlags(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
            "_Cancel", GTK_RESPONSE_CANCEL, "_Open", GTK_RESPONSE_ACCEPT, nullptr);
    gtk_dialog_set_default_response(GTK_DIALOG(m_dialog), GTK_RESPONSE_ACCEPT);
    gtk_window_set_position(GTK_WINDOW(m_dialog), parent ? GTK_WIN_POS_CENTER_ON_PARENT : GTK_WIN_POS_CENTER);
    gtk_window_set_resizable(GTK_WINDOW(m_dialog), FALSE);
    // Kept above the course even in its emulated full screen, which stays
    // above other windows.
    gtk_window_set_keep_above(GTK_WINDOW(m_dialog), TRUE);

    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 12);
    gtk_container_set_border_width(GTK_CONTAINER(box), 18);
    m_lead = gtk_label_new(nullptr);
    gtk_label_set_line_wrap(GTK_LABEL(m_lead), TRUE);
    gtk_label_set_max_width_chars(GTK_LABEL(m_lead), 40);
    m_question = gtk_label_new(nullptr);
    m_answer = gtk_entry_new();
    gtk_entry_set_input_purpose(GTK_ENTRY(m_answer), GTK_INPUT_PURPOSE_DIGITS);
    // An answer has two digits (30 to 99); the other two places leave room for blanks, which the
    // gate trims.
    gtk_entry_set_max_length(GTK_ENTRY(m_answer), 4);
    // Enter in the field triggers the dialog's default response, which was set to Open above.
    gtk_entry_set_activates_default(GTK_ENTRY(m_answer), TRUE);
    gtk_box_pack_start(GTK_BOX(box), m_lead, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(box), m_question, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(box), m_answer, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(gtk_dialog_get_content_area(GTK_DIALOG(m_dialog))), box, TRUE, TRUE, 0);
    showQuestion();

    g_signal_connect(m_dialog, "response", G_CALLBACK(onResponse), this);
    // The course's window may go first (it closes, the application ends).
    g_signal_connect(m_dialog, "destroy", G_CALLBACK(gtk_widget_destroyed), &m_dialog);
    gtk_widget_show_all(m_dialog);
    // The wait runs from the second wrong answer, not from this asking: with a 10 s pause, asking
    // 3 s after it leaves 7000 ms. Cancelling and asking again does not shorten it.
    const auto wait = m_pause.waitFrom(ParentalGatePause::Clock::now());
    if (wait.count() > 0) {
        takeAnswers(false);
        m_pauseTimer = g_timeout_add(guint(wait.count()), onPauseEnded, this);
    } else {
        takeAnswers(true);
    }
    gtk_window_present(GTK_WINDOW(m_dialog));
}

void GtkParentalGateDialog::showQuestion()
{
    const std::string markup = "<big><b>" + m_gate->question() + "</b></big>";
    gtk_label_set_markup(GTK_LABEL(m_question), markup.c_str());
    gtk_entry_set_text(GTK_ENTRY(m_answer), "");
}

// During the pause the question stands, the field and Open are greyed out
// and Cancel works.
void GtkParentalGateDialog::takeAnswers(bool take)
{
    gtk_label_set_text(GTK_LABEL(m_lead), take ? kLead : kLeadWaiting);
    gtk_widget_set_sensitive(m_answer, take);
    gtk_dialog_set_response_sensitive(GTK_DIALOG(m_dialog), GTK_RESPONSE_ACCEPT, take);
    if (take)
        gtk_widget_grab_focus(m_answer);
}

gboolean GtkParentalGateDialog::onPauseEnded(gpointer data)
{
    auto* self = static_cast<GtkParentalGateDialog*>(data);
    // Returning G_SOURCE_REMOVE ends the source, so its id is cleared lest finish() or the
    // destructor remove it again.
    self->m_pauseTimer = 0;
    if (self->m_dialog)
        self->takeAnswers(true);
    return G_SOURCE_REMOVE;
}

void GtkParentalGateDialog::finish(bool passed)
{
    // Cancelled during the pause: a timer left running would enable the next dialog's field too
    // early.
    if (m_pauseTimer) {
        g_source_remove(m_pauseTimer);
        m_pauseTimer = 0;
    }
    // The "destroy" handler connected in ask() sets m_dialog back to null here.
    if (m_dialog)
        gtk_widget_destroy(m_dialog);
    m_gate.reset();
    // Moved out and cleared before the call, so that a callback which asks again can store its own
    // m_done.
    auto done = std::move(m_done);
    m_done = nullptr;
    if (done)
        done(passed);
}

void GtkParentalGateDialog::onResponse(GtkDialog*, gint response, gpointer data)
{
    auto* self = static_cast<GtkParentalGateDialog*>(data);
    if (response != GTK_RESPONSE_ACCEPT) {
        // Cancel, Esc and the close button alike.
        self->finish(false);
        return;
    }
    // Open is greyed out during the pause; Enter in the field as well.
    if (self->m_pauseTimer)
        return;
    const bool passed
        = self->m_gate->answer(gtk_entry_get_text(GTK_ENTRY(self->m_answer))) == ParentalGate::Outcome::Passed;
    // Noted before finish(), whose callback may ask again at once and must then find the pause
    // already started.
    self->m_pause.noteAnswer(passed, ParentalGatePause::Clock::now());
    self->finish(passed);
}

} // namespace platform::linux_desktop
