#pragma once
// Which renderer the course's movies need, read before the player starts:
// the main movie and every movie the course's container serves, each by the
// canvas reader (CanvasDrawing.h), stopping at the first that canvas cannot
// draw. What was learnt is kept per course in the user's cache folder, so a
// course is read again only when it, or the application, changed.

#include "platform/FlashView.h"
#include "platform/Result.h"
#include "platform/Types.h"
#include "platform/linux/flashview/FlashRenderer.h"

#include <atomic>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <span>
#include <string>

namespace platform::linux_flashview {

// What a movie asks for that canvas does not draw, in the log's words; none
// when canvas draws all of it.
using MovieCanvasReader = std::function<std::optional<std::string>(std::span<const std::uint8_t> movie)>;

// The main movie (MAIN, named MAIN_NAME) first, then MOVIES (may be null).
// Stops early, with the faithful verdict, once STOP is set.
CourseDrawingNeeds readCourseDrawingNeeds(std::span<const std::uint8_t> main, const std::string& mainName,
    const CourseMovies* movies, const MovieCanvasReader& reader, const std::atomic<bool>& stop);

// What tells this course from another, and from itself changed: the
// application's executable (its rules may have changed), the main movie's
// length and checksum, and the container file's path, size, modification
// time and inode.
Result<std::string> courseDrawingKey(std::span<const std::uint8_t> main, const std::string& containerPath,
    const std::string& executablePath = "/proc/self/exe");

// The cache file: one line a course, the latest first, a few courses kept.
std::optional<CourseDrawingNeeds> cachedCourseDrawingNeeds(const std::string& cacheFile, const std::string& key);
Result<bool> keepCourseDrawingNeeds(const std::string& cacheFile, const std::string& key,
    const CourseDrawingNeeds& needs);

// The whole reading on a worker thread: the cache asked first (CACHE_FILE,
// none: kept nowhere), the course read when it has no answer, and the
// answer kept. The log is the main thread's: what went wrong in keeping the
// answer comes back with it.
struct CourseDrawingAnswer {
    CourseDrawingNeeds needs;
    std::optional<std::string> notKept; // why the answer could not be kept
};
struct CourseDrawingReading {
    std::future<CourseDrawingAnswer> answer;
    std::shared_ptr<std::atomic<bool>> stop; // set: the reading ends at the next movie
};
CourseDrawingReading startReadingCourseDrawingNeeds(Bytes main, std::string mainName,
    std::shared_ptr<const CourseMovies> movies, std::optional<std::string> cacheFile, MovieCanvasReader reader);

} // namespace platform::linux_flashview
