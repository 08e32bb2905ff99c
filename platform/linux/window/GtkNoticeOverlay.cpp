#include "platform/linux/window/GtkNoticeOverlay.h"

#include "platform/linux/window/NoticeContent.h"

namespace platform::linux_window {

namespace {

// A colour of its own (no course uses it), so that a screenshot finds the
// notice by it; white on it is easy to read from across the room.
const char* const kNoticeStyle = ".gg-notice { background-color: #5b2a86; border-radius: 18px; padding: 14px 22px; }"
                                 ".gg-notice label { color: #ffffff; font-size: 20px; font-weight: bold; }";

void addStyle(GtkWidget* widget, GtkCssProvider* css)
{
    gtk_style_context_add_provider(gtk_widget_get_style_context(widget), GTK_STYLE_PROVIDER(css),
        GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
}

} // namespace

GtkNoticeOverlay::GtkNoticeOverlay(GtkWidget* content)
    : m_overlay(gtk_overlay_new())
    , m_box(gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 16))
    , m_picture(gtk_image_new())
    , m_line(gtk_label_new(""))
    , m_css(gtk_css_provider_new())
{
    g_object_ref_sink(m_overlay);
    gtk_css_provider_load_from_data(m_css, kNoticeStyle, -1, nullptr);
    gtk_style_context_add_class(gtk_widget_get_style_context(m_box), "gg-notice");
    addStyle(m_box, m_css);
    addStyle(m_line, m_css);
    gtk_label_set_line_wrap(GTK_LABEL(m_line), TRUE);
    gtk_label_set_max_width_chars(GTK_LABEL(m_line), 36);
    gtk_box_pack_start(GTK_BOX(m_box), m_picture, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(m_box), m_line, FALSE, FALSE, 0);
    // Over the top of the course, where the lesson's title is, not over
    // its buttons.
    gtk_widget_set_halign(m_box, GTK_ALIGN_CENTER);
    gtk_widget_set_valign(m_box, GTK_ALIGN_START);
    gtk_widget_set_margin_top(m_box, 24);
    gtk_widget_set_no_show_all(m_box, TRUE);
    gtk_container_add(GTK_CONTAINER(m_overlay), content);
    gtk_overlay_add_overlay(GTK_OVERLAY(m_overlay), m_box);
    gtk_overlay_set_overlay_pass_through(GTK_OVERLAY(m_overlay), m_box, TRUE);
}

GtkNoticeOverlay::~GtkNoticeOverlay()
{
    if (m_timer)
        g_source_remove(m_timer);
    g_object_unref(m_overlay);
    g_object_unref(m_css);
}

void GtkNoticeOverlay::show(const std::string& picturePath, const std::string& line)
{
    // Loaded here rather than by the image, which would put the theme's
    // "image missing" icon in its place, and on a system without its mime
    // database cannot even load that.
    GdkPixbuf* picture = picturePath.empty() ? nullptr : gdk_pixbuf_new_from_file(picturePath.c_str(), nullptr);
    if (picture) {
        gtk_image_set_from_pixbuf(GTK_IMAGE(m_picture), picture);
        g_object_unref(picture);
    } else {
        gtk_image_clear(GTK_IMAGE(m_picture));
    }
    gtk_label_set_text(GTK_LABEL(m_line), line.c_str());
    gtk_widget_show(m_picture);
    gtk_widget_show(m_line);
    gtk_widget_show(m_box);
    if (m_timer)
        g_source_remove(m_timer);
    m_timer = g_timeout_add(kNoticeMilliseconds, onTimeUp, this);
}

gboolean GtkNoticeOverlay::onTimeUp(gpointer self)
{
    auto* notices = static_cast<GtkNoticeOverlay*>(self);
    notices->m_timer = 0;
    notices->hide();
    return G_SOURCE_REMOVE;
}

void GtkNoticeOverlay::hide() { gtk_widget_hide(m_box); }

} // namespace platform::linux_window
