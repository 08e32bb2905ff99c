#pragma once
// The window's content view: a GtkLayout that fills the window and places
// its subviews where their frames say. Its own size never depends on theirs,
// so a subview sized for full screen does not hold the window at that size.

#include "platform/linux/window/NativeView.h"

#include <functional>
#include <vector>

namespace platform::linux_window {

class GtkContentView final : public View {
public:
    GtkContentView();
    ~GtkContentView() override;
    GtkContentView(const GtkContentView&) = delete;
    GtkContentView& operator=(const GtkContentView&) = delete;

    GtkWidget* widget() const { return m_layout; }

    Rect bounds() const override;
    Rect frame() const override { return bounds(); }
    // The content view always fills its window.
    void setFrame(Rect) override { }
    void addSubview(View& view) override;

    // The size the window has asked for or the window system has given,
    // whichever came last, so that bounds are right before the window is
    // drawn as well as after the user resized it.
    void setSize(int width, int height);
    // Takes SUBVIEW out (when it goes away).
    void removeSubview(NativeView& subview);
    // Puts SUBVIEW at its frame again (after its frame or this view's size changed).
    void place(NativeView& subview);
    // Called after every change of the size that the window system gave.
    void setSizeChangedHandler(std::function<void()> handler) { m_sizeChanged = std::move(handler); }

private:
    static void onSizeAllocate(GtkWidget* widget, GdkRectangle* allocation, gpointer self);
    static gboolean afterSizeChange(gpointer self);

    GtkWidget* m_layout;
    int m_width = 0;
    int m_height = 0;
    guint m_pendingIdle = 0;
    std::vector<NativeView*> m_subviews;
    std::function<void()> m_sizeChanged;
};

} // namespace platform::linux_window
