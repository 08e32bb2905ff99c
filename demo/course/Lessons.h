#pragma once
// The lessons of the course and their words, as lessons.txt lists them.
#include "platform/Result.h"

#include <string>
#include <string_view>
#include <vector>

namespace lessons {

struct Lesson {
    std::string rhyme; // "at": the lesson teaches the words that end in -at
    std::vector<std::string> words;
};

constexpr std::size_t kWordsPerLesson = 3; // the lesson page has three cards
constexpr std::size_t kMostLessons = 3; // the menu has three cards

// One lesson a line: the rhyme, then its words, in small letters; "#" starts a comment.
platform::Result<std::vector<Lesson>> parseLessons(std::string_view text);

// data/wrapper/swf/Lesson-at.swf: where the main movie asks for the lesson.
std::string lessonUrl(const Lesson& lesson);

} // namespace lessons
