// Idle inhibition against a stand-in session manager: the test runs on a
// session bus of its own (dbus-run-session) and a display of its own
// (tests/e2e/env.sh); the stand-in owns org.gnome.SessionManager there, on a
// connection and thread of its own, and records every Inhibit and Uninhibit
// that GtkApplication sends it.
#include "platform/linux/desktop/GtkIdleInhibitor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using platform::linux_desktop::GtkIdleInhibitor;
using namespace std::chrono_literals;

// GDBus checks the arguments of incoming calls against these signatures before it hands them on,
// so onCall can unpack them without checks of its own. Only the first interface of the node is
// registered.
constexpr const char* kIntrospection = R"(<node>
  <interface name="org.gnome.SessionManager">
    <method name="RegisterClient"><arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="o" direction="out"/></method>
    <method name="Inhibit"><arg type="s" direction="in"/><arg type="u" direction="in"/><arg type="s" direction="in"/><arg type="u" direction="in"/><arg type="u" direction="out"/></method>
    <method name="Uninhibit"><arg type="u" direction="in"/></method>
    <method name="IsInhibited"><arg type="u" direction="in"/><arg type="b" direction="out"/></method>
  </interface>
</node>)";

// The bus side lives on m_thread, while the tests ask from the main thread; the call list, the
// count and the ready flags are shared under m_mutex. The constructor returns once the name is
// owned or the attempt has failed, so owned() must be checked before use.
class StandInSessionManager {
public:
    StandInSessionManager()
    {
        m_thread = std::thread([this] { run(); });
        std::unique_lock lock(m_mutex);
        // Waiting for m_owned alone would hang the suite when there is no bus or the name is
        // taken; m_failed ends the wait in those cases.
        m_ready.wait(lock, [this] { return m_owned || m_failed; });
    }
    ~StandInSessionManager()
    {
        g_main_loop_quit(m_loop);
        // The thread works on this object's members, so it has to be over before they are
        // destroyed.
        m_thread.join();
    }

    // m_owned no longer changes once the constructor has returned, so it is read without the lock.
    bool owned() const { return m_owned; }
    // "inhibit FLAGS REASON" and "uninhibit" in the order they came.
    std::vector<std::string> calls()
    {
        // A copy is returned, because the other thread may add to the list as soon as the lock is
        // released.
        std::lock_guard lock(m_mutex);
        return m_calls;
    }
    int active()
    {
        std::lock_guard lock(m_mutex);
        return m_active;
    }

private:
    void run()
    {
        GMainContext* context = g_main_context_new();
        // GDBus delivers calls to the context that is the thread's default when the object is
        // registered. Without this push they would go to the main context, which the tests
        // themselves turn.
        g_main_context_push_thread_default(context);
        m_loop = g_main_loop_new(context, FALSE);
        GError* error = nullptr;
        gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, &error);
        // A connection of its own, not the shared one from g_bus_get_sync, which the application
        // in this same process would use too. The message bus flag makes GDBus introduce itself to
        // the bus, without which no name can be requested.
        GDBusConnection* connection = address ? g_dbus_connection_new_for_address_sync(address,
                                          GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT
                                              | G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
                                          nullptr, nullptr, &error)
                                              : nullptr;
        g_free(address);
        if (connection) {
            GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
            static const GDBusInterfaceVTable vtable {onCall, nullptr, nullptr, {}};
            // The object is registered before the name is requested, so that whoever sees the name
            // appear finds the object behind it.
            g_dbus_connection_register_object(connection, "/org/gnome/SessionManager", node->interfaces[0], &vtable,
                this, nullptr, nullptr);
            g_dbus_node_info_unref(node);
            GVariant* reply = g_dbus_connection_call_sync(connection, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                "org.freedesktop.DBus", "RequestName", g_variant_new("(su)", "org.gnome.SessionManager", 4U),
                G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &error);
            guint32 result = 0;
            if (reply) {
                g_variant_get(reply, "(u)", &result);
                g_variant_unref(reply);
            }
            std::lock_guard lock(m_mutex);
            m_owned = result == 1;
        }
        if (error)
            g_error_free(error);
        {
            std::lock_guard lock(m_mutex);
            // Reached on every path, also without a connection, so the constructor gets its answer
            // whatever went wrong. The guard above has gone out of scope by now; the mutex is not
            // recursive.
            m_failed = !m_owned;
        }
        m_ready.notify_all();
        if (m_owned)
            g_main_loop_run(m_loop);
        if (connection)
            g_object_unref(connection);
        g_main_loop_unref(m_loop);
        g_main_context_pop_thread_default(context);
        g_main_context_unref(context);
    }

    static void onCall(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
        GVariant* parameters, GDBusMethodInvocation* invocation, gpointer data)
    {
        auto* self = static_cast<StandInSessionManager*>(data);
        const std::string name = method;
        std::lock_guard lock(self->m_mutex);
        if (name == "RegisterClient") {
            g_dbus_method_invocation_return_value(invocation,
                g_variant_new("(o)", "/org/gnome/SessionManager/Client1"));
        } else if (name == "Inhibit") {
            const gchar* reason = nullptr;
            guint32 flags = 0;
            // The & forms borrow the strings from PARAMETERS instead of copying them, so they are
            // used only within this call. The two null pointers skip the application's name and
            // the window's number.
            g_variant_get(parameters, "(&su&su)", nullptr, nullptr, &reason, &flags);
            self->m_calls.push_back("inhibit " + std::to_string(flags) + " " + reason);
            ++self->m_active;
            // Counted up before it is sent, so the first cookie is 1 and no two inhibitions share
            // one.
            g_dbus_method_invocation_return_value(invocation, g_variant_new("(u)", ++self->m_cookie));
        } else if (name == "Uninhibit") {
            self->m_calls.emplace_back("uninhibit");
            // The cookie that comes with the call is not compared; only the number of inhibitions
            // still held is kept.
            --self->m_active;
            g_dbus_method_invocation_return_value(invocation, nullptr);
        } else {
            g_dbus_method_invocation_return_value(invocation, g_variant_new("(b)", FALSE));
        }
    }

    std::thread m_thread;
    GMainLoop* m_loop = nullptr;
    std::mutex m_mutex;
    std::condition_variable m_ready;
    bool m_owned = false;
    bool m_failed = false;
    std::vector<std::string> m_calls;
    int m_active = 0;
    guint32 m_cookie = 0;
};

class GtkIdleInhibitorTest : public ::testing::Test {
protected:
    // Short enough to run out within a test, and well under the 10 s that until() allows by
    // default.
    static constexpr auto kIdleLimit = 1500ms;

    static void SetUpTestSuite()
    {
        // Keys sent to the window as core X events (see the gate's dialog test).
        setenv("GDK_CORE_DEVICE_EVENTS", "1", 1);
        ASSERT_NE(std::getenv("DBUS_SESSION_BUS_ADDRESS"), nullptr) << "no session bus of the test's own";
        ASSERT_TRUE(gtk_init_check(nullptr, nullptr)) << "no display";
        // One for the suite: the bus frees a name some time after its owner goes.
        manager = new StandInSessionManager;
        ASSERT_TRUE(manager->owned());
        // One for the suite as well: it registers on the bus once.
        application = gtk_application_new("io.github.rhymerockets.IdleTest", G_APPLICATION_NON_UNIQUE);
        ASSERT_TRUE(g_application_register(G_APPLICATION(application), nullptr, nullptr));
    }

    static void TearDownTestSuite()
    {
        // The application goes first, while the session manager it talks to is still there.
        g_clear_object(&application);
        delete manager;
        manager = nullptr;
    }

    void SetUp() override
    {
        // A failed assertion in the suite's setup only leaves that function, so each test checks
        // again that both objects exist.
        ASSERT_TRUE(manager && manager->owned());
        ASSERT_NE(application, nullptr);
        // The list of calls grows over the whole suite. If earlier tests left 2 calls in it,
        // calls() starts at index 2 and shows this test's own.
        callsBefore = manager->calls().size();
        window = GTK_WINDOW(gtk_application_window_new(application));
        gtk_window_set_default_size(window, 400, 300);
        // The sound callback reads the member whenever it is asked, so a test can change the
        // answer while the inhibitor runs.
        inhibitor = std::make_unique<GtkIdleInhibitor>(
            application, window, [this] { return sounding; }, kIdleLimit);
    }

    void TearDown() override
    {
        // The inhibitor goes before the window it was given. Its release travels over the bus to
        // the other thread, so the count is waited for, not read at once.
        inhibitor.reset();
        EXPECT_TRUE(until([&] { return manager->active() == 0; })) << "an inhibition left behind";
        gtk_widget_destroy(GTK_WIDGET(window));
    }

    static bool until(const std::function<bool()>& condition, std::chrono::milliseconds limit = 10s)
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        // The iteration does not block, so the deadline is looked at even when no event comes.
        while (!condition() && std::chrono::steady_clock::now() < deadline)
            g_main_context_iteration(nullptr, FALSE);
        return condition();
    }

    void showFocused()
    {
        gtk_widget_show_all(GTK_WIDGET(window));
        gtk_window_present(window);
        ASSERT_TRUE(until([&] { return gtk_window_is_active(window); })) << "the window never got the focus";
    }

    // Asks both sides, as the inhibitor's own view and the count at the manager change at
    // different moments. Exactly 1 also catches an inhibition taken twice.
    bool inhibitedOnce() { return manager->active() == 1 && inhibitor->inhibiting(); }
    bool released() { return manager->active() == 0 && !inhibitor->inhibiting(); }
    // The calls that this test's application made.
    std::vector<std::string> calls() const
    {
        auto all = manager->calls();
        return {all.begin() + std::ptrdiff_t(callsBefore), all.end()};
    }

    static inline StandInSessionManager* manager = nullptr;
    std::size_t callsBefore = 0;
    static inline GtkApplication* application = nullptr;
    GtkWindow* window = nullptr;
    bool sounding = false;
    std::unique_ptr<GtkIdleInhibitor> inhibitor;
};

TEST_F(GtkIdleInhibitorTest, InhibitsIdleWhileTheWindowIsShownAndFocusedAndReleasesItWhenHidden)
{
    EXPECT_TRUE(calls().empty());
    showFocused();
    ASSERT_TRUE(until([&] { return inhibitedOnce(); }));
    // 8 is GTK_APPLICATION_INHIBIT_IDLE alone, so logout and suspend are not held up. Comparing
    // the whole list also shows that only one call was made.
    EXPECT_EQ(calls(), std::vector<std::string> {"inhibit 8 A lesson is running"});
    gtk_widget_hide(GTK_WIDGET(window));
    ASSERT_TRUE(until([&] { return released(); }));
    EXPECT_EQ(calls().back(), "uninhibit");
}

TEST_F(GtkIdleInhibitorTest, ReleasesItWhenMinimisedOrUnfocusedAndTakesItAgainOnReturn)
{
    showFocused();
    ASSERT_TRUE(until([&] { return inhibitedOnce(); }));
    gtk_window_iconify(window);
    ASSERT_TRUE(until([&] { return released(); })) << "minimised";
    gtk_window_deiconify(window);
    gtk_window_present(window);
    ASSERT_TRUE(until([&] { return inhibitedOnce(); })) << "back from the dock";

    // The course of the first half is repeated with the window still visible: only the focus moves
    // to a second window, which does not belong to the application.
    GtkWidget* other = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_widget_show_all(other);
    gtk_window_present(GTK_WINDOW(other));
    ASSERT_TRUE(until([&] { return released(); })) << "another window took the focus";
    gtk_widget_destroy(other);
    gtk_window_present(window);
    ASSERT_TRUE(until([&] { return inhibitedOnce(); })) << "focused again";
}

TEST_F(GtkIdleInhibitorTest, ReleasesItAfterTheIdleLimitUntilTheNextInput)
{
    showFocused();
    ASSERT_TRUE(until([&] { return inhibitedOnce(); }));
    const auto inhibited = std::chrono::steady_clock::now();
    ASSERT_TRUE(until([&] { return released(); }));
    // The clock here starts when the test notices the inhibition, a little after the limit began
    // to run, so a release from 1400 ms on is accepted.
    EXPECT_GE(std::chrono::steady_clock::now() - inhibited, kIdleLimit - 100ms);
    gtk_test_widget_send_key(GTK_WIDGET(window), GDK_KEY_a, GdkModifierType(0));
    ASSERT_TRUE(until([&] { return inhibitedOnce(); })) << "a key";
}

TEST_F(GtkIdleInhibitorTest, SoundKeepsItAsInputDoes)
{
    // Set before the window is shown, so the inhibitor finds sound from the start. The wait below
    // is meant to run out: it takes the full 3 s and fails if a release comes in that time.
    sounding = true;
    showFocused();
    ASSERT_TRUE(until([&] { return inhibitedOnce(); }));
    // Twice the limit with sound and no input: still held.
    EXPECT_FALSE(until([&] { return released(); }, 2 * kIdleLimit));
    sounding = false;
    // With no input since the start, the end of the sound is all that is left to bring the
    // release.
    ASSERT_TRUE(until([&] { return released(); }));
}

} // namespace
