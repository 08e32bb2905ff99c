#include "app/GlyphGrove_Tuneup_SoundsAppDelegate.h"
#include "tests/content/ContainerFixture.h"
#include "tests/double/FakePlatform.h"
#include "tests/support/TempBundle.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using content_test::Bytes;
using content_test::ContainerImage;

class ContainerMoviesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::memcpy(delegate.key1, content_test::kTestKey.bytes, 16);
        std::memcpy(delegate.iv1, content_test::kTestIV.bytes, 16);
    }

    std::shared_ptr<const platform::CourseMovies> install(const ContainerImage& image)
    {
        bundle.writeContainer(image.serialize());
        delegate.initMainApp();
        return delegate.containerMovies();
    }

    struct Read {
        bool complete = false;
        std::vector<Bytes> movies;
        std::vector<std::string> names;
    };
    static Read readAll(const platform::CourseMovies& movies, std::size_t stopAfter = SIZE_MAX)
    {
        Read read;
        read.complete = movies.forEachMovie([&](std::span<const std::uint8_t> movie, const std::string& name) {
            read.movies.emplace_back(movie.begin(), movie.end());
            read.names.push_back(name);
            return read.movies.size() < stopAfter;
        });
        return read;
    }

    test_support::TempBundle bundle;
    test_double::FakePlatform platform {bundle.path()};
    GlyphGrove_Tuneup_SoundsAppDelegate delegate;
};

// Every movie a request could reach, decrypted as it would be streamed, each
// range once: two names for one body are one movie, an empty range none.
TEST_F(ContainerMoviesTest, EveryMovieTheContainerServesIsReadOnceDecrypted)
{
    ContainerImage image;
    image.movieArea = content_test::patternBytes(21, 3);
    const Bytes menu = content_test::patternBytes(700000, 1); // past one stream chunk
    const Bytes lesson = content_test::patternBytes(17, 2);
    const std::uint32_t menuAt = image.addMovie("DATA/WRAPPER/SWF/MENU.SWF", menu);
    const std::uint32_t lessonAt = image.addMovie("DATA/WRAPPER/SWF/LESSON.SWF", lesson);
    image.addEntry(content_test::zlibCrc32("DATA/WRAPPER/SWF/ALIAS.SWF"), menuAt, menuAt + std::uint32_t(menu.size()));
    image.addEntry(content_test::zlibCrc32("DATA/WRAPPER/SWF/EMPTY.SWF"), lessonAt, lessonAt);
    const auto movies = install(image);
    ASSERT_TRUE(movies);
    EXPECT_EQ(movies->sourcePath(), bundle.containerPath());

    const Read read = readAll(*movies);
    EXPECT_TRUE(read.complete);
    ASSERT_EQ(read.movies.size(), 2u);
    EXPECT_EQ(read.movies[0], menu);
    EXPECT_EQ(read.movies[1], lesson);
    EXPECT_EQ(read.names[0], "the container's movie at bytes 21-700021");

    EXPECT_EQ(readAll(*movies, 1).movies.size(), 1u) << "the reader ends the reading";
}

TEST_F(ContainerMoviesTest, AContainerThatServesNothingGivesNothingToRead)
{
    // No container: nothing to read.
    delegate.initMainApp();
    EXPECT_FALSE(delegate.containerMovies());

    // An index that does not decrypt serves nothing, so nothing is read.
    ContainerImage image;
    image.addMovie("DATA/WRAPPER/SWF/MENU.SWF", content_test::patternBytes(64, 5));
    bundle.writeContainer(image.serialize(content_test::Key16 {{1}}));
    delegate.initMainApp();
    if (const auto movies = delegate.containerMovies()) {
        const Read read = readAll(*movies);
        EXPECT_TRUE(read.complete);
        EXPECT_TRUE(read.movies.empty());
    }

    // The file cut short after its index was loaded serves none of its
    // ranges, as the streams would find; a file gone cannot be read.
    const auto movies = install(image);
    std::filesystem::resize_file(bundle.containerPath(), 10);
    const Read cut = readAll(*movies);
    EXPECT_TRUE(cut.complete);
    EXPECT_TRUE(cut.movies.empty());
    std::filesystem::remove(bundle.containerPath());
    EXPECT_FALSE(readAll(*movies).complete);
}

} // namespace
