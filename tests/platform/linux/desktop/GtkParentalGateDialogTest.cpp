// The parental gate's dialog on a real display (Xvfb and a window manager,
// tests/e2e/env.sh): shown over the course's window, passed with the keys,
// closed by Esc and by Cancel with the mouse, refused at a wrong answer, and
// its pause after two.
#include "platform/linux/desktop/GtkParentalGateDialog.h"

#include <gtest/gtest.h>
// After gtest: Xlib's macros (None, Bool) would break its templates.
#include <gdk/gdkx.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>

namespace {

using platform::linux_desktop::GtkParentalGateDialog;
using platform::linux_desktop::ParentalGate;

class GtkParentalGateDialogTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The test's keys and clicks are sent as core X events, which GDK
        // hears only with its core devices (it selects XInput 2 otherwise).
        setenv("GDK_CORE_DEVICE_EVENTS", "1", 1);
        ASSERT_TRUE(gtk_init_check(nullptr, nullptr)) << "no display";
    }

    void SetUp() override
    {
        course = gtk_window_new(GTK_WINDOW_TOPLEVEL);
        gtk_window_set_title(GTK_WINDOW(course), "course");
        gtk_window_set_default_size(GTK_WINDOW(course), 640, 480);
        gtk_widget_show_all(course);
        ASSERT_TRUE(until([&] { return isViewable(course); }));
    }

    void TearDown() override { gtk_widget_destroy(course); }

    // Turns the main loop until CONDITION holds, for 10 s at most.
    static bool until(const std::function<bool()>& condition)
    {
        const gint64 deadline = g_get_monotonic_time() + gint64 {10} * G_USEC_PER_SEC;
        while (!condition() && g_get_monotonic_time() < deadline)
            g_main_context_iteration(nullptr, FALSE);
        return condition();
    }

    static bool isViewable(GtkWidget* widget)
    {
        GdkWindow* window = gtk_widget_get_window(widget);
        return window && gdk_window_is_viewable(window) && gtk_widget_get_mapped(widget);
    }

    void ask()
    {
        gate.ask([this](bool passed) { outcome = passed; });
        ASSERT_NE(gate.dialog(), nullptr);
        ASSERT_TRUE(until([&] { return isViewable(gate.dialog()); }));
    }

    // Types TEXT into the dialog with the keyboard, then Return.
    void type(const std::string& text)
    {
        for (char c : text)
            gtk_test_widget_send_key(gate.answerField(), gdk_unicode_to_keyval(guint32(c)), GdkModifierType(0));
        until([&] { return std::string(gtk_entry_get_text(GTK_ENTRY(gate.answerField()))) == text; });
        gtk_test_widget_send_key(gate.answerField(), GDK_KEY_Return, GdkModifierType(0));
    }

    // A click of the mouse's first button in the middle of WIDGET, by the X
    // server's test extension (xdotool): a real pointer, moved onto the
    // button until the button sees it (the window manager may still be
    // placing the dialog), then clicked where it is.
    static void click(GtkWidget* widget)
    {
        GtkAllocation box;
        gtk_widget_get_allocation(widget, &box);
        GtkWidget* toplevel = gtk_widget_get_toplevel(widget);
        int x = 0;
        int y = 0;
        gtk_widget_translate_coordinates(widget, toplevel, box.width / 2, box.height / 2, &x, &y);
        const std::string move = "xdotool mousemove --window "
            + std::to_string(gdk_x11_window_get_xid(gtk_widget_get_window(toplevel))) + " " + std::to_string(x) + " "
            + std::to_string(y);
        auto hovered = [&] { return (gtk_widget_get_state_flags(widget) & GTK_STATE_FLAG_PRELIGHT) != 0; };
        ASSERT_TRUE(until([&] {
            if (std::system(move.c_str()) != 0)
                return false;
            const gint64 settle = g_get_monotonic_time() + G_USEC_PER_SEC / 5;
            while (!hovered() && g_get_monotonic_time() < settle)
                g_main_context_iteration(nullptr, FALSE);
            return hovered();
        })) << "the pointer never came onto the button";
        ASSERT_EQ(std::system("xdotool click 1"), 0);
    }

    std::string question() const { return gtk_label_get_text(GTK_LABEL(questionLabel())); }
    GtkWidget* questionLabel() const
    {
        // The content area's box holds the lead, the question and the field.
        GtkWidget* box = gtk_widget_get_parent(gate.answerField());
        GList* children = gtk_container_get_children(GTK_CONTAINER(box));
        GtkWidget* label = GTK_WIDGET(g_list_nth_data(children, 1));
        g_list_free(children);
        return label;
    }

    GtkWidget* course = nullptr;
    std::optional<bool> outcome;
    GtkParentalGateDialog gate {[this] { return GTK_WINDOW(course); }};
};

TEST_F(GtkParentalGateDialogTest, ShownModalOverTheCourseWithTheQuestionAndTheFieldFocused)
{
    ask();
    GtkWindow* dialog = GTK_WINDOW(gate.dialog());
    EXPECT_TRUE(gtk_window_get_modal(dialog));
    EXPECT_EQ(gtk_window_get_transient_for(dialog), GTK_WINDOW(course));
    EXPECT_STREQ(gtk_window_get_title(dialog), "A question for a grown-up");
    EXPECT_EQ(question(), gate.gate()->question());
    EXPECT_EQ(gtk_window_get_focus(dialog), gate.answerField());
    EXPECT_FALSE(outcome.has_value());
}

TEST_F(GtkParentalGateDialogTest, TheAnswerTypedAndReturnPassesIt)
{
    ask();
    type(std::to_string(gate.gate()->expectedAnswer()));
    ASSERT_TRUE(until([&] { return outcome.has_value(); }));
    EXPECT_TRUE(*outcome);
    EXPECT_EQ(gate.dialog(), nullptr);
}

TEST_F(GtkParentalGateDialogTest, EscClosesItAndNothingPasses)
{
    ask();
    gtk_test_widget_send_key(gate.answerField(), GDK_KEY_Escape, GdkModifierType(0));
    ASSERT_TRUE(until([&] { return outcome.has_value(); }));
    EXPECT_FALSE(*outcome);
    EXPECT_EQ(gate.dialog(), nullptr);
}

TEST_F(GtkParentalGateDialogTest, CancelClickedWithTheMouseClosesIt)
{
    ask();
    click(gtk_dialog_get_widget_for_response(GTK_DIALOG(gate.dialog()), GTK_RESPONSE_CANCEL));
    ASSERT_TRUE(until([&] { return outcome.has_value(); }));
    EXPECT_FALSE(*outcome);
    EXPECT_EQ(gate.dialog(), nullptr);
}

// One answer a question: a click on Open with none typed, or a wrong
// answer, closes the dialog and nothing passes.
TEST_F(GtkParentalGateDialogTest, ARandomClickOnOpenOrAWrongAnswerClosesIt)
{
    ask();
    click(gtk_dialog_get_widget_for_response(GTK_DIALOG(gate.dialog()), GTK_RESPONSE_ACCEPT));
    ASSERT_TRUE(until([&] { return outcome.has_value(); }));
    EXPECT_FALSE(*outcome);
    EXPECT_EQ(gate.dialog(), nullptr);
    outcome.reset();

    ask();
    type(std::to_string(gate.gate()->expectedAnswer() + 1));
    ASSERT_TRUE(until([&] { return outcome.has_value(); }));
    EXPECT_FALSE(*outcome);
    EXPECT_EQ(gate.dialog(), nullptr);
}

// After two wrong answers the next asking shows its question with the field
// and Open greyed out; once the pause is over, the answer passes it. A
// parent's first answer after a single slip is taken at once.
TEST_F(GtkParentalGateDialogTest, AfterTwoWrongAnswersTheNextQuestionWaitsAPause)
{
    GtkParentalGateDialog paused([this] { return GTK_WINDOW(course); }, std::chrono::milliseconds {1500});
    auto askPaused = [&] {
        outcome.reset();
        paused.ask([this](bool passed) { outcome = passed; });
        ASSERT_NE(paused.dialog(), nullptr);
        ASSERT_TRUE(until([&] { return isViewable(paused.dialog()); }));
    };
    auto answerPaused = [&](const std::string& text) {
        gtk_entry_set_text(GTK_ENTRY(paused.answerField()), text.c_str());
        gtk_dialog_response(GTK_DIALOG(paused.dialog()), GTK_RESPONSE_ACCEPT);
    };
    GtkWidget* open = nullptr;

    askPaused();
    EXPECT_TRUE(paused.takesAnswers());
    answerPaused("1");
    ASSERT_EQ(outcome, std::optional<bool>(false));
    askPaused();
    EXPECT_TRUE(paused.takesAnswers()) << "a single slip made the next question wait";
    answerPaused("1");
    ASSERT_EQ(outcome, std::optional<bool>(false));

    askPaused();
    open = gtk_dialog_get_widget_for_response(GTK_DIALOG(paused.dialog()), GTK_RESPONSE_ACCEPT);
    EXPECT_FALSE(paused.takesAnswers());
    EXPECT_FALSE(gtk_widget_is_sensitive(paused.answerField()));
    EXPECT_FALSE(gtk_widget_is_sensitive(open));
    // The right answer during the pause is not taken (Enter, or a response
    // sent past the greyed-out button).
    answerPaused(std::to_string(paused.gate()->expectedAnswer()));
    EXPECT_FALSE(outcome.has_value());
    EXPECT_NE(paused.dialog(), nullptr);

    ASSERT_TRUE(until([&] { return paused.takesAnswers(); }));
    EXPECT_TRUE(gtk_widget_is_sensitive(paused.answerField()));
    EXPECT_TRUE(gtk_widget_is_sensitive(open));
    answerPaused(std::to_string(paused.gate()->expectedAnswer()));
    ASSERT_TRUE(outcome.has_value());
    EXPECT_TRUE(*outcome);
}

} // namespace
