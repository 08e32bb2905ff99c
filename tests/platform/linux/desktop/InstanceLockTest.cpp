// The lock that keeps one instance per user where no session bus tells: held
// against a second taker until its holder lets go or ends, and never passed
// on to a program the application starts.
#include "platform/linux/desktop/InstanceLock.h"

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <optional>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using platform::linux_desktop::InstanceLock;

constexpr const char* kName = "org.example.Course";

TEST(InstanceLock, ASecondTakerIsRefusedUntilTheFirstLetsGo)
{
    test_support::TempFolder folder("gg-lock");
    std::optional<InstanceLock> first;
    {
        auto taken = InstanceLock::acquire(folder.string(), kName);
        ASSERT_TRUE(taken) << taken.failure().reason;
        first.emplace(std::move(*taken));
    }
    auto second = InstanceLock::acquire(folder.string(), kName);
    ASSERT_FALSE(second);
    EXPECT_NE(second.failure().reason.find("another instance"), std::string::npos) << second.failure().reason;
    // Another application's lock is its own.
    EXPECT_TRUE(InstanceLock::acquire(folder.string(), "org.example.Other"));
    first.reset();
    EXPECT_TRUE(InstanceLock::acquire(folder.string(), kName));
}

// A browser the course opened lives on after the application: the lock must
// not live on with it, or no later launch would ever start.
TEST(InstanceLock, AProgramStartedWhileItIsHeldDoesNotKeepIt)
{
    test_support::TempFolder folder("gg-lock");
    std::optional<InstanceLock> held;
    {
        auto taken = InstanceLock::acquire(folder.string(), kName);
        ASSERT_TRUE(taken) << taken.failure().reason;
        held.emplace(std::move(*taken));
    }
    // The pipe's end in the child closes at its exec: the read below ends
    // when the child runs the program, with the descriptors it keeps.
    int started[2];
    ASSERT_EQ(::pipe2(started, O_CLOEXEC), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::execlp("sleep", "sleep", "30", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(started[1]);
    char ignored = 0;
    while (::read(started[0], &ignored, 1) > 0) { }
    ::close(started[0]);
    held.reset();
    const bool takenWhileTheChildRuns = bool(InstanceLock::acquire(folder.string(), kName));
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    EXPECT_TRUE(takenWhileTheChildRuns);
}

// What stands at the lock's name and is no file of its own is not locked
// through: a link (to a file anywhere) or a folder.
TEST(InstanceLock, NoLinkOrFolderAtItsNameIsTaken)
{
    test_support::TempFolder folder("gg-lock");
    const auto path = folder / (std::string(kName) + ".lock");
    std::filesystem::create_symlink(folder / "elsewhere", path);
    EXPECT_FALSE(InstanceLock::acquire(folder.string(), kName));
    EXPECT_FALSE(std::filesystem::exists(folder / "elsewhere"));
    std::filesystem::remove(path);
    std::filesystem::create_directory(path);
    EXPECT_FALSE(InstanceLock::acquire(folder.string(), kName));
}

} // namespace
