#include "platform/linux/window/GtkContentView.h"

#include "platform/linux/window/WindowGeometry.h"

#include <algorithm>

namespace platform::linux_window {

GtkContentView::GtkContentView() : m_layout(gtk_layout_new(nullptr, nullptr))
{
    g_object_ref_sink(m_layout);
    g_signal_connect(m_layout, "size-allocate", G_CALLBACK(onSizeAllocate), this);
}

GtkContentView::~GtkContentView()
{
    // The idle callback holds a bare pointer to this object and must not run after it is gone.
    if (m_pendingIdle)
        g_source_remove(m_pendingIdle);
    g_signal_handlers_disconnect_by_data(m_layout, this);
    g_object_unref(m_layout);
}

Rect GtkContentView::bounds() const { return {{0, 0}, {float(m_width), float(m_height)}}; }

void GtkContentView::addSubview(View& view)
{
    auto* native = dynamic_cast<NativeView*>(&view);
    if (!native || std::find(m_subviews.begin(), m_subviews.end(), native) != m_subviews.end())
        return;
    m_subviews.push_back(native);
    native->setParent(this);
    ScreenRect rect = childRectInParent(native->frameInParent(), m_height);
    gtk_widget_set_size_request(native->widget(), std::max(rect.width, 1), std::max(rect.height, 1));
    gtk_layout_put(GTK_LAYOUT(m_layout), native->widget(), rect.x, rect.y);
    gtk_widget_show(native->widget());
    // The keys reach the view (the course's movie) from the start: without it the first
    // Tab only moves GTK's focus onto it, and a course used with keys alone seems deaf.
    gtk_widget_grab_focus(native->widget());
}

void GtkContentView::removeSubview(NativeView& subview)
{
    auto found = std::find(m_subviews.begin(), m_subviews.end(), &subview);
    if (found == m_subviews.end())
        return;
    m_subviews.erase(found);
    gtk_container_remove(GTK_CONTAINER(m_layout), subview.widget());
}

void GtkContentView::place(NativeView& subview)
{
    ScreenRect rect = childRectInParent(subview.frameInParent(), m_height);
    gtk_widget_set_size_request(subview.widget(), std::max(rect.width, 1), std::max(rect.height, 1));
    gtk_layout_move(GTK_LAYOUT(m_layout), subview.widget(), rect.x, rect.y);
}

void GtkContentView::setSize(int width, int height)
{
    if (width == m_width && height == m_height)
        return;
    m_width = width;
    m_height = height;
    // Frames count from the lower-left corner: a change of height moves
    // every subview on the X11 side.
    for (NativeView* subview : m_subviews)
        place(*subview);
}

void GtkContentView::onSizeAllocate(GtkWidget*, GdkRectangle* allocation, gpointer data)
{
    auto* self = static_cast<GtkContentView*>(data);
    // A size that setSize stored beforehand matches here, so the size handler does not run for it.
    if (allocation->width == self->m_width && allocation->height == self->m_height)
        return;
    self->m_width = allocation->width;
    self->m_height = allocation->height;
    // A size request made during an allocation is lost: the subviews move
    // and the delegate hears of the new size once the allocation is over.
    if (self->m_pendingIdle == 0)
        self->m_pendingIdle = g_idle_add(afterSizeChange, self);
}

gboolean GtkContentView::afterSizeChange(gpointer data)
{
    auto* self = static_cast<GtkContentView*>(data);
    // Cleared first, because this source ends on return and a size change made by the handler may
    // need to queue a new one.
    self->m_pendingIdle = 0;
    for (NativeView* subview : self->m_subviews)
        self->place(*subview);
    if (self->m_sizeChanged)
        self->m_sizeChanged();
    return G_SOURCE_REMOVE;
}

} // namespace platform::linux_window
