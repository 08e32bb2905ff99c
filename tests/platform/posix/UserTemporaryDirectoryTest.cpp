// The user's temporary directory: the user's own, whatever another local user
// planted first.

#include "platform/posix/UserTemporaryDirectory.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using platform::posix::isPrivateDirectory;
using platform::posix::TemporaryPlaces;
using platform::posix::userTemporaryDirectory;

// A uid that is not ours, for items "another user" owns (root can make them).
constexpr uid_t kOtherUser = 65534;

// Gives each test three folders of its own: a runtime directory, a shared root, and a folder that
// planted links can point to. The function under test takes its places as arguments, so the real
// environment plays no part.
class UserTemporaryDirectory : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Folders made here get a mode that depends on the umask, so the runtime directory is
        // closed explicitly afterwards.
        fs::create_directories(root / "runtime");
        fs::create_directories(root / "shared");
        fs::create_directories(root / "elsewhere");
        ::chmod((root / "runtime").c_str(), 0700);
    }
    std::string path(const char* name) const { return (root / name).string(); }
    // The name carries the effective uid, so users who share one root get different names: for uid
    // 1000 it is rhyme-rockets-1000.
    std::string sharedFolder() const { return path("shared") + "/rhyme-rockets-" + std::to_string(::geteuid()); }
    static mode_t modeOf(const std::string& p)
    {
        // lstat looks at a link itself instead of its target. A path that is absent gives 0, which
        // no expected mode here equals.
        struct stat info;
        return ::lstat(p.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
    }
    static bool canGiveAway() { return ::geteuid() == 0; }

    // Must stay declared before root, which is initialised from it.
    const test_support::TempFolder scratch {"gg-tmpdir"};
    const fs::path root = scratch.path();
};

TEST_F(UserTemporaryDirectory, TmpdirIsTheUsersChoiceTakenAsItIs)
{
    // A closing slash is added only where none is there, so callers can append a file name
    // directly. The paths need not exist, and a relative one stays relative.
    const std::pair<std::string, std::string> cases[]
        = {{"/some/where", "/some/where/"}, {"/some/where/", "/some/where/"}, {"relative", "relative/"}};
    for (const auto& [tmpdir, expected] : cases)
        EXPECT_EQ(userTemporaryDirectory({tmpdir, path("runtime"), path("shared")}), expected) << tmpdir;
}

TEST_F(UserTemporaryDirectory, WithoutTmpdirAFolderOfOurOwnUnderTheRuntimeDirectory)
{
    const std::string expected = path("runtime") + "/rhyme-rockets/";
    EXPECT_EQ(userTemporaryDirectory({"", path("runtime"), path("shared")}), expected);
    EXPECT_EQ(modeOf(expected), 0700u) << "made closed to others";
    // Found again next time; a folder of ours left open to others is closed.
    ::chmod(expected.c_str(), 0755);
    EXPECT_EQ(userTemporaryDirectory({"", path("runtime"), path("shared")}), expected);
    EXPECT_EQ(modeOf(expected) & 077, 0u);
}

TEST_F(UserTemporaryDirectory, WithoutEitherAFolderOfOurOwnUnderTheSharedRoot)
{
    const std::string folder = sharedFolder();
    EXPECT_EQ(userTemporaryDirectory({"", "", path("shared")}), folder + "/");
    EXPECT_TRUE(isPrivateDirectory(folder));
    // A runtime directory that is named but absent counts as none. This call also finds the folder
    // made by the first one and takes it again, as it is ours and closed.
    EXPECT_EQ(userTemporaryDirectory({"", path("runtime/missing"), path("shared")}), folder + "/");
}

TEST_F(UserTemporaryDirectory, APlantedLinkIsNeverFollowedAndTheTargetIsLeftAlone)
{
    // Another user's folder, readable to them, planted under the names we would use.
    const std::string trap = path("elsewhere");
    // Read beforehand because chmod follows links: closing a planted name without looking would
    // change the mode of the trap.
    const mode_t trapMode = modeOf(trap);
    fs::create_directory_symlink(trap, path("runtime") + "/rhyme-rockets");
    fs::create_directory_symlink(trap, sharedFolder());

    const std::string chosen = userTemporaryDirectory({"", path("runtime"), path("shared")});
    // rfind with position 0 is a test for "starts with". Both fixed names are taken, so the answer
    // is the shared name plus "-" and a further part.
    EXPECT_EQ(chosen.rfind(sharedFolder() + "-", 0), 0u) << chosen << ": a unique folder beside the taken name";
    EXPECT_TRUE(isPrivateDirectory(chosen));
    // A new unique folder on each call would scatter the files of one run, so the answer must stay
    // the same.
    EXPECT_EQ(userTemporaryDirectory({"", path("runtime"), path("shared")}), chosen) << "kept for the process";
    EXPECT_TRUE(fs::is_empty(trap));
    EXPECT_EQ(modeOf(trap), trapMode) << "the target's mode was changed";
}

TEST_F(UserTemporaryDirectory, AFolderAnotherUserOwnsIsNotOurs)
{
    if (!canGiveAway())
        GTEST_SKIP() << "making an item another user owns needs root";
    const std::string runtimeFolder = path("runtime") + "/rhyme-rockets";
    fs::create_directory(runtimeFolder);
    fs::create_directory(sharedFolder());
    // Both folders get mode 0700, so ownership is the only ground left for refusing them.
    for (const std::string& taken : {runtimeFolder, sharedFolder()}) {
        ::chmod(taken.c_str(), 0700);
        ASSERT_EQ(::chown(taken.c_str(), kOtherUser, kOtherUser), 0);
    }
    const std::string chosen = userTemporaryDirectory({"", path("runtime"), path("shared")});
    EXPECT_EQ(chosen.rfind(sharedFolder() + "-", 0), 0u) << chosen;
    EXPECT_TRUE(isPrivateDirectory(chosen));

    // A runtime directory that is not ours is passed over as a whole.
    ASSERT_EQ(::chown(path("runtime").c_str(), kOtherUser, kOtherUser), 0);
    // With the planted folder gone the name is free, so only the owner of the runtime directory
    // can keep the folder from being made there.
    fs::remove(runtimeFolder);
    EXPECT_NE(userTemporaryDirectory({"", path("runtime"), path("shared")}), path("runtime") + "/rhyme-rockets/");
    EXPECT_FALSE(fs::exists(runtimeFolder));
}

TEST_F(UserTemporaryDirectory, TwoUsersRecordingsNeverMeet)
{
    fs::create_directories(root / "runtime2");
    ::chmod((root / "runtime2").c_str(), 0700);
    // Two runtime directories play the two users, since the test has only one uid. The second
    // check does the same through the first place.
    EXPECT_NE(userTemporaryDirectory({"", path("runtime"), path("shared")}),
        userTemporaryDirectory({"", path("runtime2"), path("shared")}));
    EXPECT_NE(userTemporaryDirectory({path("runtime"), "", ""}), userTemporaryDirectory({path("runtime2"), "", ""}));
}

TEST_F(UserTemporaryDirectory, NothingPrivateToBeHadIsAPlaceWhereNothingCanBeCreated)
{
    const std::string chosen = userTemporaryDirectory({"", "", path("shared/missing")});
    const std::string file = chosen + "GRhymeRockets2014";
    // Checked by trying to create a file, not by comparing paths: what counts is that a caller who
    // appends a name and opens it gets an error.
    EXPECT_LT(::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600), 0) << chosen;
}

TEST_F(UserTemporaryDirectory, PrivateMeansADirectoryOfOursClosedToOthers)
{
    // Group access alone, 0750, is enough to fail. The file has a closed mode but is no directory,
    // and the link points to a folder that would pass, so its false shows that links are not
    // followed.
    fs::create_directory(root / "open");
    ::chmod(path("open").c_str(), 0750);
    fs::create_directory(root / "closed");
    ::chmod(path("closed").c_str(), 0700);
    std::ofstream(root / "file") << "x";
    ::chmod(path("file").c_str(), 0600);
    fs::create_directory_symlink(path("closed"), path("link"));
    const std::pair<const char*, bool> cases[]
        = {{"open", false}, {"closed", true}, {"file", false}, {"link", false}, {"absent", false}};
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(isPrivateDirectory(path(name)), expected) << name;
}

} // namespace
