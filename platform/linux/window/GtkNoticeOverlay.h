#pragma once
// The notice over the course: a GtkOverlay around the window's content
// view whose one overlay child, a box with a picture and a line of text, is
// shown for kNoticeMilliseconds and then hides itself. The box lets every
// click and key through to the view beneath (the movie's input is never
// taken, not even while the notice shows); a later notice replaces the one
// shown and starts its time afresh.

#include <gtk/gtk.h>

#include <string>

namespace platform::linux_window {

class GtkNoticeOverlay final {
public:
    // CONTENT: the widget the notice lies over (the window's content view).
    explicit GtkNoticeOverlay(GtkWidget* content);
    ~GtkNoticeOverlay();
    GtkNoticeOverlay(const GtkNoticeOverlay&) = delete;
    GtkNoticeOverlay& operator=(const GtkNoticeOverlay&) = delete;

    // The overlay, which the window holds in the content's place.
    GtkWidget* widget() const { return m_overlay; }
    // PICTURE_PATH: a PNG file, or empty text for none (the line alone).
    void show(const std::string& picturePath, const std::string& line);
    bool isShown() const { return gtk_widget_get_visible(m_box); }

private:
    static gboolean onTimeUp(gpointer self);
    void hide();

    GtkWidget* m_overlay;
    GtkWidget* m_box;
    GtkWidget* m_picture;
    GtkWidget* m_line;
    GtkCssProvider* m_css;
    guint m_timer = 0;
};

} // namespace platform::linux_window
