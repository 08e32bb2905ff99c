#include "platform/linux/flashview/PlayerFileStream.h"

#include "platform/linux/flashview/FlashSchemeURL.h"
#include "platform/linux/services/RegularFileContent.h"

#include <gio/gunixinputstream.h>

namespace platform::linux_flashview {

Result<PlayerFileStream> openPlayerFileStream(const std::string& folder, const std::string& path)
{
    auto file = playerFileInFolder(folder, path);
    if (!file)
        return Failure {path};
    Result<std::unique_ptr<linux_services::RegularFile>> opened = linux_services::RegularFile::open(file->string());
    if (!opened)
        return Failure {file->string()}; // the missing file's name, for the log
    PlayerFileStream answer;
    answer.length = (*opened)->length();
    // A regular file's reads run on GIO's worker threads, never the main loop.
    answer.stream.reset(g_unix_input_stream_new((*opened)->releaseDescriptor(), TRUE));
    return answer;
}

} // namespace platform::linux_flashview
