/*
 * Abstract interface for reading a view's rectangles, setting its frame and attaching subviews to
 * it.
 */
#pragma once

#include "platform/Types.h"

namespace platform {

class View {
public:
    virtual ~View() = default;
    virtual Rect bounds() const = 0;
    virtual Rect frame() const = 0;
    virtual void setFrame(Rect frame) = 0;
    virtual void addSubview(View& view) = 0;
};

} // namespace platform
