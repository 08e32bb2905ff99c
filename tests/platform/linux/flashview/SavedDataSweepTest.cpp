// What is no file in the engine's folders goes before the engine opens it (a
// named pipe would block it for good); every file and folder stays.

#include "platform/linux/flashview/SavedDataSweep.h"
#include "tests/support/TempFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using platform::linux_flashview::PassedOver;
using platform::linux_flashview::removeWhatIsNoFile;

void write(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

void pipeAt(const fs::path& path)
{
    fs::create_directories(path.parent_path());
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0) << path;
}

void socketAt(const fs::path& path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    ASSERT_LT(path.string().size(), sizeof address.sun_path);
    path.string().copy(address.sun_path, sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0) << path;
    ::close(fd);
}

std::vector<std::string> passedPaths(const std::vector<PassedOver>& passed)
{
    std::vector<std::string> paths;
    for (const PassedOver& each : passed)
        paths.push_back(each.path + ": " + each.what);
    return paths;
}

// The engine's own files planted as pipes (the storage's and the media keys'
// salts, a local storage database's journal), a socket, links to a pipe and
// to /dev/null: each goes and is named; the saved data, a link to a
// file and a link that leads nowhere stay.
TEST(SavedDataSweep, RemovesWhatIsNoFileAndKeepsEveryFile)
{
    const test_support::TempFolder scratch {"gg-sweep"};
    const test_support::TempFolder outside {"gg-sweep-outside"};
    const fs::path& root = scratch.path();
    write(root / "localstorage/flashplayer_bundle_0.localstorage", "saved progress");
    write(root / "storage/origin/LocalStorage/localstorage.sqlite3", "saved too");
    pipeAt(root / "storage/salt");
    pipeAt(root / "mediakeys/v1/salt");
    pipeAt(root / "localstorage/flashplayer_bundle_0.localstorage-wal");
    pipeAt(root / "elsewhere/pipe");
    pipeAt(outside / "pipe");
    socketAt(root / "localstorage/flashplayer_bundle_0.localstorage-shm");
    fs::create_symlink(outside / "pipe", root / "storage/origin/linked-pipe");
    fs::create_symlink("/dev/null", root / "storage/origin/linked-device");
    fs::create_symlink(root / "localstorage/flashplayer_bundle_0.localstorage", root / "storage/linked-file");
    fs::create_symlink(root / "nowhere", root / "storage/dangling");

    const auto passed = removeWhatIsNoFile(root.string());

    const std::string r = root.string();
    EXPECT_THAT(passedPaths(passed),
        ::testing::UnorderedElementsAre(r + "/storage/salt: a named pipe", r + "/mediakeys/v1/salt: a named pipe",
            r + "/localstorage/flashplayer_bundle_0.localstorage-wal: a named pipe",
            r + "/localstorage/flashplayer_bundle_0.localstorage-shm: a socket", r + "/elsewhere/pipe: a named pipe",
            r + "/storage/origin/linked-pipe: a link to a named pipe",
            r + "/storage/origin/linked-device: a link to a device"));
    for (const PassedOver& each : passed)
        EXPECT_FALSE(fs::exists(fs::symlink_status(each.path))) << each.path;
    std::ifstream saved(root / "localstorage/flashplayer_bundle_0.localstorage");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(saved), {}), "saved progress");
    EXPECT_TRUE(fs::is_regular_file(root / "storage/origin/LocalStorage/localstorage.sqlite3"));
    EXPECT_TRUE(fs::is_symlink(root / "storage/linked-file"));
    EXPECT_TRUE(fs::is_symlink(root / "storage/dangling"));
    EXPECT_TRUE(fs::exists("/dev/null"));
    // A link goes, not what it leads to.
    EXPECT_TRUE(fs::is_fifo(outside / "pipe"));
}

// A link to a folder is not followed: what lies beyond it is not the
// engine's folder's to clear.
TEST(SavedDataSweep, FollowsNoLinkToAFolder)
{
    const test_support::TempFolder scratch {"gg-sweep"};
    const fs::path& root = scratch.path();
    pipeAt(root / "outside/pipe");
    fs::create_directories(root / "data");
    fs::create_directory_symlink(root / "outside", root / "data/outside");
    EXPECT_TRUE(removeWhatIsNoFile((root / "data").string()).empty());
    EXPECT_TRUE(fs::is_fifo(root / "outside/pipe"));
    EXPECT_TRUE(removeWhatIsNoFile((root / "missing").string()).empty());
}

} // namespace
