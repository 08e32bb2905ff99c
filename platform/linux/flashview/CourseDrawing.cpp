/*
 * Settles whether canvas can draw a whole course or the faithful renderer is needed, and remembers
 * the verdict in a small text file. A worker thread makes a key from the application, the main
 * movie and the container, and looks for a line with that key. Without one it puts the movies to
 * the reader until one lacks something, then writes the verdict under the key. Doubt goes against
 * canvas: a stopped or incomplete reading gives the faithful verdict.
 */
#include "platform/linux/flashview/CourseDrawing.h"

#include <zlib.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

namespace platform::linux_flashview {

namespace {

constexpr const char* kNothingCanvasLacks = "the course's movies use nothing canvas lacks";
constexpr std::size_t kCoursesKept = 16;
constexpr const char* kCanvasWord = "canvas";
constexpr const char* kFaithfulWord = "faithful";

Result<std::string> fileIdentity(const std::string& path)
{
    struct stat info { };
    if (::stat(path.c_str(), &info) != 0)
        return Failure {"cannot examine " + path};
    // The text is only compared for equality, so the nanoseconds go unpadded: 5 ns after second
    // 1700000000 reads 1700000000.5.
    return std::to_string(info.st_dev) + ":" + std::to_string(info.st_ino) + ":" + std::to_string(info.st_size) + ":"
        + std::to_string(info.st_mtim.tv_sec) + "." + std::to_string(info.st_mtim.tv_nsec);
}

// A line is KEY, the verdict's word and the reason, tab-separated.
std::optional<CourseDrawingNeeds> parseLine(const std::string& line, const std::string& key)
{
    const std::size_t first = line.find('\t');
    if (first == std::string::npos || line.compare(0, first, key) != 0 || first != key.size())
        return std::nullopt;
    const std::size_t second = line.find('\t', first + 1);
    if (second == std::string::npos)
        return std::nullopt;
    const std::string word = line.substr(first + 1, second - first - 1);
    // A line with an unknown word counts as no answer, so the course is read again.
    if (word != kCanvasWord && word != kFaithfulWord)
        return std::nullopt;
    return CourseDrawingNeeds {word == kCanvasWord, line.substr(second + 1)};
}

// A file that cannot be opened gives no lines, so a first run simply finds an empty cache.
std::vector<std::string> linesOf(const std::string& file)
{
    std::vector<std::string> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

bool keepsOnOneLine(const std::string& text) { return text.find_first_of("\t\n\r") == std::string::npos; }

} // namespace

CourseDrawingNeeds readCourseDrawingNeeds(std::span<const std::uint8_t> main, const std::string& mainName,
    const CourseMovies* movies, const MovieCanvasReader& reader, const std::atomic<bool>& stop)
{
    if (std::optional<std::string> lacking = reader(main))
        return {false, mainName + " uses " + *lacking};
    if (!movies)
        return {true, kNothingCanvasLacks};
    std::optional<CourseDrawingNeeds> found;
    const bool read = movies->forEachMovie([&](std::span<const std::uint8_t> movie, const std::string& name) {
        // STOP is looked at between movies; one already with the reader is finished first.
        if (stop) {
            found = CourseDrawingNeeds {false, "the course's movies were not read in time"};
            return false;
        }
        if (std::optional<std::string> lacking = reader(movie))
            found = CourseDrawingNeeds {false, name + " uses " + *lacking};
        return !found;
    });
    // Asked before READ, so that a verdict already found keeps its own reason whatever
    // forEachMovie() returned.
    if (found)
        return *found;
    if (!read)
        return {false, "the course's movies could not all be read"};
    return {true, kNothingCanvasLacks};
}

Result<std::string> courseDrawingKey(std::span<const std::uint8_t> main, const std::string& containerPath,
    const std::string& executablePath)
{
    Result<std::string> application = fileIdentity(executablePath);
    if (!application)
        return application.failure();
    std::string container = "none";
    if (!containerPath.empty()) {
        Result<std::string> identity = fileIdentity(containerPath);
        if (!identity)
            return identity.failure();
        container = containerPath + ":" + *identity;
    }
    // The key becomes the first field of a tab-separated line, and a path may hold a tab or a
    // newline.
    if (!keepsOnOneLine(container))
        return Failure {"the container's path does not fit one line"};
    // The inner call gives zlib's starting value. crc32_z takes the length as a size_t, so a long
    // movie's length is not narrowed.
    const uLong checksum = crc32_z(crc32_z(0, nullptr, 0), main.data(), main.size());
    return "application " + *application + " main " + std::to_string(main.size()) + ":" + std::to_string(checksum)
        + " container " + container;
}

std::optional<CourseDrawingNeeds> cachedCourseDrawingNeeds(const std::string& cacheFile, const std::string& key)
{
    for (const std::string& line : linesOf(cacheFile))
        if (std::optional<CourseDrawingNeeds> needs = parseLine(line, key))
            return needs;
    return std::nullopt;
}

Result<bool> keepCourseDrawingNeeds(const std::string& cacheFile, const std::string& key,
    const CourseDrawingNeeds& needs)
{
    if (!keepsOnOneLine(key) || !keepsOnOneLine(needs.reason))
        return Failure {"the course's key or reason does not fit one line"};
    std::vector<std::string> lines {
        key + "\t" + (needs.canvasDrawsAll ? kCanvasWord : kFaithfulWord) + "\t" + needs.reason};
    // Other courses follow in their old order until 16 lines stand: with 16 others on file, the
    // first 15 stay and the last goes. The tab in the comparison spares a longer key that merely
    // starts with this one.
    for (std::string& line : linesOf(cacheFile))
        if (lines.size() < kCoursesKept && line.compare(0, key.size() + 1, key + "\t") != 0)
            lines.push_back(std::move(line));
    // Written aside and renamed over, so that another instance reading it
    // never sees half a file.
    const std::string written = cacheFile + ".new." + std::to_string(::getpid());
    {
        // The process id keeps two instances off each other's file, and the block closes the
        // stream before the rename.
        std::ofstream out(written, std::ios::trunc);
        for (const std::string& line : lines)
            out << line << '\n';
        if (!out.flush())
            return Failure {"cannot write " + written};
    }
    if (std::rename(written.c_str(), cacheFile.c_str()) != 0) {
        std::remove(written.c_str());
        return Failure {"cannot replace " + cacheFile};
    }
    return true;
}

CourseDrawingReading startReadingCourseDrawingNeeds(Bytes main, std::string mainName,
    std::shared_ptr<const CourseMovies> movies, std::optional<std::string> cacheFile, MovieCanvasReader reader)
{
    auto stop = std::make_shared<std::atomic<bool>>(false);
    // The lambda owns all it uses, as the worker outlasts this call. The future from std::async
    // waits for the worker when destroyed, so setting stop before dropping it keeps that wait
    // short.
    auto answer = std::async(std::launch::async,
        [main = std::move(main), mainName = std::move(mainName), movies = std::move(movies),
            cacheFile = std::move(cacheFile), reader = std::move(reader), stop]() -> CourseDrawingAnswer {
            const Result<std::string> key = courseDrawingKey(main, movies ? movies->sourcePath() : std::string());
            // A hit leaves the file as it is, so lines stand in the order they were written, not
            // last used.
            if (cacheFile && key)
                if (std::optional<CourseDrawingNeeds> cached = cachedCourseDrawingNeeds(*cacheFile, *key))
                    return {*cached, std::nullopt};
            CourseDrawingAnswer read {readCourseDrawingNeeds(main, mainName, movies.get(), reader, *stop),
                std::nullopt};
            // A stopped reading is not kept, or its faithful verdict would answer for this course
            // on later runs.
            if (*stop || !cacheFile)
                return read;
            if (!key)
                read.notKept = key.failure().reason;
            else if (Result<bool> kept = keepCourseDrawingNeeds(*cacheFile, *key, read.needs); !kept)
                read.notKept = kept.failure().reason;
            return read;
        });
    return {std::move(answer), std::move(stop)};
}

} // namespace platform::linux_flashview
