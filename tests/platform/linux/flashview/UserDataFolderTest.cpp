// The user's data and cache folders are the user's alone, however they were
// left, and nothing is changed through a link.

#include "platform/linux/flashview/UserDataFolder.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using platform::linux_flashview::userDataFolder;

// A uid that is not ours, for a folder "another user" owns (root can make it).
constexpr uid_t kOtherUser = 65534;

class UserDataFolder : public ::testing::Test {
protected:
    // Uses lstat, so a link would report its own mode and not its target's. A path that can't be
    // read gives 0, which matches no mode expected in these tests.
    static mode_t modeOf(const fs::path& path)
    {
        struct stat info { };
        return ::lstat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
    }
    // Must stay declared before root, which is initialised from its path; members are built in
    // declaration order.
    const test_support::TempFolder scratch {"gg-userdata"};
    const fs::path root = scratch.path();
};

TEST_F(UserDataFolder, IsMadeOrClosedToOthersWhenItIsARealFolderOfOurs)
{
    struct Case {
        const char* name;
        int existing; // the mode it was left with; -1: not there
        mode_t expected;
    };
    const Case cases[] = {
        {"made new", -1, 0700},
        {"left open to all", 0777, 0700},
        {"left open to the group", 0750, 0700},
        {"the owner's bits kept", 0500, 0500},
        {"already closed", 0700, 0700},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path parent = root / c.name / "share";
        // With -1 even the parent "share" is absent, so the call under test has to make the whole
        // path.
        if (c.existing >= 0) {
            fs::create_directories(parent / "rhyme-rockets");
            // Set by chmod after creation, because the umask would strip bits such as group and
            // other write from a mode given at creation.
            ASSERT_EQ(::chmod((parent / "rhyme-rockets").c_str(), mode_t(c.existing)), 0);
        }
        auto made = userDataFolder(parent.string(), "rhyme-rockets");
        ASSERT_TRUE(made);
        EXPECT_EQ(*made, (parent / "rhyme-rockets").string());
        EXPECT_EQ(modeOf(*made), c.expected);
        ::chmod(made->c_str(), 0700);
    }
}

TEST_F(UserDataFolder, ALinkOrAnotherUsersFolderIsNeverChanged)
{
    const fs::path target = root / "elsewhere";
    fs::create_directories(target);
    ::chmod(target.c_str(), 0777);
    fs::create_directories(root / "linked");
    fs::create_directory_symlink(target, root / "linked" / "rhyme-rockets");
    // The call still succeeds through a link to a folder; what must hold is that the target's 0777
    // survives.
    EXPECT_TRUE(userDataFolder((root / "linked").string(), "rhyme-rockets"));
    EXPECT_EQ(modeOf(target), 0777u) << "changed through a link";

    // Placed after the link checks, so those run for every user and only the ownership part is
    // skipped.
    if (::geteuid() != 0)
        GTEST_SKIP() << "another user's folder needs root to make";
    const fs::path theirs = root / "theirs" / "rhyme-rockets";
    fs::create_directories(theirs);
    ::chmod(theirs.c_str(), 0777);
    ASSERT_EQ(::chown(theirs.c_str(), kOtherUser, kOtherUser), 0);
    // The result is dropped on purpose: either answer passes, as long as the mode below is
    // unchanged.
    static_cast<void>(userDataFolder((root / "theirs").string(), "rhyme-rockets"));
    EXPECT_EQ(modeOf(theirs), 0777u);
}

TEST_F(UserDataFolder, NoneWhenItCannotBeMade)
{
    // A regular file as the parent makes creation fail even for root, whom a folder closed by
    // permissions would not stop.
    const fs::path file = root / "a-file";
    ::close(::creat(file.c_str(), 0600));
    EXPECT_FALSE(userDataFolder(file.string(), "rhyme-rockets"));
}

TEST_F(UserDataFolder, SaysWhyItCannotBeMade)
{
    const fs::path file = root / "a-file";
    ::close(::creat(file.c_str(), 0600));
    const auto made = userDataFolder(file.string(), "rhyme-rockets");
    ASSERT_FALSE(made);
    EXPECT_EQ(made.failure().reason,
        "cannot make " + (file / "rhyme-rockets").string() + ": " + std::strerror(ENOTDIR));
}

} // namespace
