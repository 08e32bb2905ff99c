// Every notice has its line and a picture the build drew into the bundle:
// a misspelt picture name would show the parent a line with no picture.
#include "platform/linux/window/NoticeContent.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using platform::Notice;
using platform::linux_window::noticeContent;

TEST(NoticeContent, EachNoticeHasALineAndAPictureInTheBundle)
{
    const std::filesystem::path folder
        = std::filesystem::path(GG_TEST_BUNDLE_RESOURCES) / platform::linux_window::kNoticePictureFolder;
    for (Notice notice : {Notice::recordingCannotStart, Notice::playbackCannotStart, Notice::webPageCannotOpen}) {
        const auto content = noticeContent(notice);
        SCOPED_TRACE(content.picture);
        EXPECT_FALSE(std::string(content.line).empty());
        EXPECT_TRUE(std::filesystem::is_regular_file(folder / (std::string(content.picture) + ".png")));
    }
    // The web page's picture is not the microphone's.
    EXPECT_STRNE(noticeContent(Notice::webPageCannotOpen).picture, noticeContent(Notice::recordingCannotStart).picture);
}

} // namespace
