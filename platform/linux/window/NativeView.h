#pragma once
// A view of this backend: a GTK widget that a content view can hold.

#include "platform/View.h"

#include <gtk/gtk.h>

namespace platform::linux_window {

class GtkContentView;

class NativeView {
public:
    virtual ~NativeView() = default;
    virtual GtkWidget* widget() const = 0;
    // The frame in the parent's coordinates (origin at its lower-left).
    virtual Rect frameInParent() const = 0;
    // Set when the view is added to a content view.
    virtual void setParent(GtkContentView* parent) = 0;
};

} // namespace platform::linux_window
