#pragma once
// Keeps the screen on during a lesson: while the course's window is shown,
// not minimised and focused, the application inhibits idle through
// GtkApplication (the session manager or the desktop's portal). It lets go
// when the window is hidden, minimised or loses the focus, and once the
// course has gone IDLE_LIMIT without input or sound, so that a forgotten
// course does not keep a screen on for good.

#include <gtk/gtk.h>

#include <chrono>
#include <functional>

namespace platform::linux_desktop {

class GtkIdleInhibitor {
public:
    static constexpr std::chrono::milliseconds kLessonIdleLimit = std::chrono::minutes(10);

    // SOUND_PLAYING: whether the course is sounding now (asked when the
    // limit is reached; a sound counts as activity).
    GtkIdleInhibitor(GtkApplication* application, GtkWindow* window, std::function<bool()> soundPlaying,
        std::chrono::milliseconds idleLimit = kLessonIdleLimit);
    ~GtkIdleInhibitor();
    GtkIdleInhibitor(const GtkIdleInhibitor&) = delete;
    GtkIdleInhibitor& operator=(const GtkIdleInhibitor&) = delete;

    // Input or sound: the lesson goes on, the idle limit starts again.
    void noteActivity();
    bool inhibiting() const { return m_cookie != 0; }

private:
    bool windowInUse() const;
    void update();
    void armIdleTimer(gint64 delayMicroseconds);

    static void onActiveChanged(GObject*, GParamSpec*, gpointer self);
    static gboolean onWindowState(GtkWidget*, GdkEventWindowState*, gpointer self);
    static gboolean onMapChanged(GtkWidget*, GdkEvent*, gpointer self);
    static gboolean onInput(GtkWidget*, GdkEvent*, gpointer self);
    static void onMotion(GtkEventControllerMotion*, double, double, gpointer self);
    static void onPressed(GtkGestureMultiPress*, int, double, double, gpointer self);
    static gboolean onIdleTimer(gpointer self);

    GtkApplication* m_application;
    GtkWindow* m_window;
    std::function<bool()> m_soundPlaying;
    gint64 m_idleLimit;
    gint64 m_lastActivity;
    bool m_idle = false;
    guint m_cookie = 0;
    guint m_timer = 0;
    GtkEventController* m_motion = nullptr;
    GtkGesture* m_press = nullptr;
};

} // namespace platform::linux_desktop
