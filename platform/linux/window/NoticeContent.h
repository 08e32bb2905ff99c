#pragma once
// What each notice over the course shows the parent: a picture (drawn from
// the SVGs in notices/ into the bundle's Resources/Notices at build time)
// and one short written line. Needs no display.

#include "platform/Notices.h"

namespace platform::linux_window {

struct NoticeContent {
    // The picture's name in Resources/Notices, without ".png".
    const char* picture;
    // For the grown-up: what failed and what to look at.
    const char* line;
};

NoticeContent noticeContent(Notice notice);

// The bundle's folder of the pictures, in Contents/Resources.
inline constexpr const char* kNoticePictureFolder = "Notices";

// How long a notice stays: long enough to read its line, short enough not
// to sit over the lesson. It never takes the movie's input meanwhile.
inline constexpr unsigned kNoticeMilliseconds = 5000;

} // namespace platform::linux_window
