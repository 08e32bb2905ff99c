// Reading a file:// URL's file: its content, or why there is none.
#include "platform/linux/services/RegularFileContent.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sys/stat.h>

namespace {

using platform::linux_services::readRegularFile;

TEST(RegularFileContent, SaysWhyAPathGivesNoContent)
{
    test_support::TempFolder folder {"gg-regular"};
    struct Case {
        // Also the file's name inside the folder, so each case works on its own path.
        const char* name;
        std::function<void(const std::string&)> make;
        std::string reason; // after the path
    };
    // The limit is 4 throughout, so the five bytes are one too many. The fifo has no writer: a
    // plain blocking open for reading would hang here.
    const Case cases[] = {
        {"missing", [](const std::string&) {}, std::string(": No such file or directory")},
        {"folder", [](const std::string& path) { ::mkdir(path.c_str(), 0700); }, " is not a regular file"},
        {"fifo", [](const std::string& path) { ::mkfifo(path.c_str(), 0600); }, " is not a regular file"},
        {"five", [](const std::string& path) { std::ofstream(path) << "12345"; }, " is longer than 4 bytes"},
    };
    for (const Case& c : cases) {
        const std::string path = (folder / c.name).string();
        c.make(path);
        const auto content = readRegularFile(path, 4);
        ASSERT_FALSE(content) << c.name;
        const std::string& reason = content.failure().reason;
        // Searched for, not compared whole, so the message may carry other text around the path
        // and its reason.
        EXPECT_NE(reason.find(path + c.reason), std::string::npos) << reason;
    }
}

TEST(RegularFileContent, ReadsAFileUpToTheLimitWhole)
{
    test_support::TempFolder folder {"gg-regular"};
    const std::string path = (folder / "four").string();
    std::ofstream(path) << "1234";
    // Four bytes against a limit of 4 show that the limit itself is allowed; the test above covers
    // one byte more.
    const auto content = readRegularFile(path, 4);
    ASSERT_TRUE(content) << content.failure().reason;
    EXPECT_EQ(std::string(content->begin(), content->end()), "1234");
}

} // namespace
