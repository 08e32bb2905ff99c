/*
 * Reads the lesson list into Lesson records and derives the address each lesson's movie is loaded
 * from. parseLessons stops at the first bad line and reports its number; only after the last line
 * does it check how many lessons there are, so a caller gets a complete list or a failure.
 */
#include "Lessons.h"

#include <algorithm>
#include <sstream>

namespace lessons {

namespace {

bool isWord(const std::string& s)
{
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

} // namespace

platform::Result<std::vector<Lesson>> parseLessons(std::string_view text)
{
    std::vector<Lesson> lessons;
    std::istringstream in {std::string(text)};
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        // Without a '#', find gives npos and substr keeps the whole line.
        line = line.substr(0, line.find('#'));
        std::istringstream fields(line);
        std::vector<std::string> names;
        for (std::string name; fields >> name;)
            names.push_back(name);
        if (names.empty())
            continue;
        const bool wordsOk = std::all_of(names.begin(), names.end(), isWord);
        // The rhyme is counted too: "at cat hat bat" gives four names.
        if (!wordsOk || names.size() != kWordsPerLesson + 1)
            return platform::Failure {"line " + std::to_string(number) + ": a rhyme and "
                + std::to_string(kWordsPerLesson) + " words in small letters expected"};
        lessons.push_back({names[0], {names.begin() + 1, names.end()}});
    }
    if (lessons.empty() || lessons.size() > kMostLessons)
        return platform::Failure {"1 to " + std::to_string(kMostLessons) + " lessons expected"};
    return lessons;
}

std::string lessonUrl(const Lesson& lesson) { return "data/wrapper/swf/Lesson-" + lesson.rhyme + ".swf"; }

} // namespace lessons
