#include "platform/linux/window/WindowNotices.h"

#include "platform/Bundle.h"
#include "platform/Services.h"
#include "platform/SystemLog.h"
#include "platform/linux/window/NoticeContent.h"

#include <optional>
#include <string>

namespace platform::linux_window {

void WindowNotices::show(Notice notice)
{
    const NoticeContent content = noticeContent(notice);
    // The log keeps what the parent was told, next to the line that says why.
    systemLog(std::string("notice: ") + content.line);
    GtkMainWindow* window = m_mainWindow();
    if (!window)
        return;
    const std::optional<std::string> picture
        = mainBundle().pathForResourceOfTypeInDirectory(content.picture, "png", kNoticePictureFolder);
    window->notices().show(picture.value_or(""), content.line);
}

} // namespace platform::linux_window
