/*
 * Tests the path from a course's movies to the answer whether canvas can draw them, and the file
 * where that answer is kept. A counting reader and a fake container stand in for real movies, so
 * each test can check both the answer and how many movies were read for it. The key made from the
 * main movie and the container file ties the two halves together: an answer is stored under it and
 * found again only under the same key. The last test runs reading and keeping together, through
 * the asynchronous start.
 */
#include "platform/linux/flashview/CourseDrawing.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using platform::Bytes;
using platform::linux_flashview::cachedCourseDrawingNeeds;
using platform::linux_flashview::courseDrawingKey;
using platform::linux_flashview::CourseDrawingNeeds;
using platform::linux_flashview::keepCourseDrawingNeeds;
using platform::linux_flashview::MovieCanvasReader;
using platform::linux_flashview::readCourseDrawingNeeds;
using platform::linux_flashview::startReadingCourseDrawingNeeds;

// A movie here is one byte: 'p' plain, 'f' with a filter.
const Bytes kPlain {'p'};
const Bytes kFilters {'f'};

// Counts how many movies are examined. The count sits behind a shared pointer, so every copy of
// the reader adds to the number the test looks at.
struct CountingReader {
    std::shared_ptr<int> calls = std::make_shared<int>(0);
    MovieCanvasReader reader() const
    {
        // Captures the pointer by value, not this: the closure keeps the counter alive on its own
        // and may be handed on and copied freely.
        return [calls = calls](std::span<const std::uint8_t> movie) -> std::optional<std::string> {
            ++*calls;
            // The text becomes the end of the reason, as in "movie 1 uses a drop shadow"; an empty
            // optional means the movie asks for nothing canvas lacks.
            if (movie.size() == 1 && movie[0] == 'f')
                return "a drop shadow";
            return std::nullopt;
        };
    }
};

// A container held in memory. The path it reports is independent of its movies, so a test can pair
// made-up movies with a real file.
class FakeCourseMovies final : public platform::CourseMovies {
public:
    FakeCourseMovies(std::vector<Bytes> movies, bool readable = true, std::string path = "")
        : m_movies(std::move(movies))
        , m_readable(readable)
        , m_path(std::move(path))
    {
    }
    std::string sourcePath() const override { return m_path; }
    bool forEachMovie(const std::function<bool(std::span<const std::uint8_t>, const std::string&)>& read) const override
    {
        // Names count from 0, so in {kPlain, kFilters} the movie with the filter is "movie 1". A
        // callback that returns false ends the walk.
        for (std::size_t i = 0; i < m_movies.size(); ++i)
            if (!read(m_movies[i], "movie " + std::to_string(i)))
                break;
        // Reports only what the test asked for, even after an early stop. An unreadable container
        // therefore still hands over its movies before it fails.
        return m_readable;
    }

private:
    std::vector<Bytes> m_movies;
    bool m_readable;
    std::string m_path;
};

// The temporary stream is closed at the end of the statement, so the whole text is in the file
// before the caller's next line looks at it.
void writeFile(const std::filesystem::path& path, const std::string& text) { std::ofstream(path) << text; }

} // namespace

// Canvas only when the main movie and every movie of the container ask for
// nothing it lacks; the log names the first movie that does, and a course
// that cannot be read whole is drawn faithfully.
TEST(CourseDrawing, TheFirstMovieThatCanvasCannotDrawDecides)
{
    struct Case {
        const char* what;
        Bytes main;
        std::vector<Bytes> contained;
        bool readable;
        CourseDrawingNeeds needs;
        // Main movie plus contained movies up to the one that decides. For {kPlain, kFilters,
        // kFilters} that is the main movie, movie 0 and movie 1: 3 calls, with movie 2 left
        // unread.
        int readerCalls;
    };
    const std::string nothing = "the course's movies use nothing canvas lacks";
    const Case cases[] = {
        {"plain everywhere", kPlain, {kPlain, kPlain}, true, {true, nothing}, 3},
        {"a filter in the main movie", kFilters, {kPlain}, true, {false, "GlyphGrove.swf uses a drop shadow"}, 1},
        {"a filter in a contained movie", kPlain, {kPlain, kFilters, kFilters}, true,
            {false, "movie 1 uses a drop shadow"}, 3},
        {"a container that cannot be read", kPlain, {kPlain}, false,
            {false, "the course's movies could not all be read"}, 2},
        {"a container with no movies", kPlain, {}, true, {true, nothing}, 1},
    };
    for (const Case& c : cases) {
        CountingReader counting;
        FakeCourseMovies movies(c.contained, c.readable);
        const std::atomic<bool> stop = false;
        EXPECT_EQ(readCourseDrawingNeeds(c.main, "GlyphGrove.swf", &movies, counting.reader(), stop), c.needs)
            << c.what;
        EXPECT_EQ(*counting.calls, c.readerCalls) << c.what;
    }

    CountingReader counting;
    // Set before the reading begins. With a container the answer must then be the cautious one,
    // though both movies are plain; without a container the main movie alone is enough for a full
    // answer.
    const std::atomic<bool> stop = true;
    FakeCourseMovies movies({kPlain});
    EXPECT_EQ(readCourseDrawingNeeds(kPlain, "GlyphGrove.swf", &movies, counting.reader(), stop).canvasDrawsAll, false)
        << "a reading stopped before its end";
    EXPECT_EQ(readCourseDrawingNeeds(kPlain, "GlyphGrove.swf", nullptr, counting.reader(), stop),
        (CourseDrawingNeeds {true, nothing}))
        << "no container";
}

// The answer is kept per course, and a course is known again only while
// neither its main movie nor its container changed.
TEST(CourseDrawing, TheAnswerIsKeptUntilTheCourseChanges)
{
    test_support::TempFolder folder;
    const std::string container = (folder / "glyphgrove.bin").string();
    const std::string cache = (folder / "course-drawing").string();
    writeFile(container, "container one");
    // The container has to exist by now: a path with no file gives a failure instead of a key, as
    // checked further down.
    const auto key = courseDrawingKey(kPlain, container);
    ASSERT_TRUE(key) << key.failure().reason;

    EXPECT_FALSE(cachedCourseDrawingNeeds(cache, *key)) << "nothing kept yet";
    const CourseDrawingNeeds filters {false, "movie 1 uses a drop shadow"};
    ASSERT_TRUE(keepCourseDrawingNeeds(cache, *key, filters));
    EXPECT_EQ(cachedCourseDrawingNeeds(cache, *key), filters);
    EXPECT_EQ(courseDrawingKey(kPlain, container).value_or(""), *key) << "the same course";

    // The same length written again, a new time: another course as far as the key goes.
    writeFile(container, "container two");
    // The first entry is the access time, set to now; the second is the modification time, set to
    // one second after the epoch. Both texts are 13 bytes long, and two quick writes could get the
    // same time from a coarse file clock, so the time is moved by hand.
    struct timespec times[2] = {{0, UTIME_NOW}, {1, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, container.c_str(), times, 0), 0);
    const auto changed = courseDrawingKey(kPlain, container);
    ASSERT_TRUE(changed);
    EXPECT_NE(*changed, *key);
    EXPECT_FALSE(cachedCourseDrawingNeeds(cache, *changed));
    // A failed key falls back to *changed and so fails the comparison too; an error cannot pass
    // for a different key.
    EXPECT_NE(courseDrawingKey(kFilters, container).value_or(*changed), *changed) << "another main movie";
    EXPECT_NE(courseDrawingKey(kPlain, container, container).value_or(*changed), *changed) << "another application";
    EXPECT_FALSE(courseDrawingKey(kPlain, (folder / "missing.bin").string()));

    // Each course's line is replaced, others kept, a few courses in all.
    const CourseDrawingNeeds plain {true, "the course's movies use nothing canvas lacks"};
    ASSERT_TRUE(keepCourseDrawingNeeds(cache, *changed, plain));
    // Replaces the filters answer stored under this key above, while the line of *changed, written
    // just before, has to survive.
    ASSERT_TRUE(keepCourseDrawingNeeds(cache, *key, plain));
    EXPECT_EQ(cachedCourseDrawingNeeds(cache, *key), plain);
    EXPECT_EQ(cachedCourseDrawingNeeds(cache, *changed), plain);
    // Together with the two keys above this makes 42 different courses, far more than the 16 lines
    // allowed below, so the early ones must be dropped.
    for (int i = 0; i < 40; ++i)
        ASSERT_TRUE(keepCourseDrawingNeeds(cache, "course " + std::to_string(i), filters));
    EXPECT_EQ(cachedCourseDrawingNeeds(cache, "course 39"), filters);
    EXPECT_FALSE(cachedCourseDrawingNeeds(cache, *key)) << "the oldest courses give way";
    std::ifstream in(cache);
    int lines = 0;
    for (std::string line; std::getline(in, line);)
        ++lines;
    EXPECT_LE(lines, 16);

    // A damaged file answers nothing rather than something wrong.
    writeFile(cache, *key + "\tmaybe\tsomething\n" + *key + "\n");
    // The first line has the right key but "maybe" where the verdict belongs, the second has the
    // key and no fields at all. Neither may be taken for an answer.
    EXPECT_FALSE(cachedCourseDrawingNeeds(cache, *key));
    // Tabs separate the fields of a line, so a key containing one could not be read back as the
    // same key and is refused.
    EXPECT_FALSE(keepCourseDrawingNeeds(cache, "a key\twith a tab", plain));
}

// A course is read once; later launches take what was kept.
TEST(CourseDrawing, ACourseReadOnceIsNotReadAgain)
{
    test_support::TempFolder folder;
    const std::string container = (folder / "glyphgrove.bin").string();
    writeFile(container, "container");
    const std::string cache = (folder / "course-drawing").string();
    // The source path names the real file written above, since no key can be made from a missing
    // one. Its contents have nothing to do with the two movies.
    auto movies = std::make_shared<FakeCourseMovies>(std::vector<Bytes> {kPlain, kFilters}, true, container);

    CountingReader counting;
    auto first = startReadingCourseDrawingNeeds(kPlain, "GlyphGrove.swf", movies, cache, counting.reader());
    // Waits for the reading to end; only then is the shared count final and worth comparing.
    const auto read = first.answer.get();
    EXPECT_EQ(read.needs, (CourseDrawingNeeds {false, "movie 1 uses a drop shadow"}));
    EXPECT_FALSE(read.notKept);
    // The main movie, movie 0 and movie 1, whose filter decides.
    EXPECT_EQ(*counting.calls, 3);

    auto second = startReadingCourseDrawingNeeds(kPlain, "GlyphGrove.swf", movies, cache, counting.reader());
    EXPECT_EQ(second.answer.get().needs, read.needs);
    EXPECT_EQ(*counting.calls, 3) << "the kept answer, no movie read";

    // Nowhere to keep it: read, and said why it was not kept.
    auto unkept = startReadingCourseDrawingNeeds(kPlain, "GlyphGrove.swf", movies,
        (folder / "no-such-folder" / "course-drawing").string(), counting.reader());
    const auto answer = unkept.answer.get();
    EXPECT_EQ(answer.needs, read.needs);
    EXPECT_TRUE(answer.notKept);
}
