#pragma once
// What the lesson course says besides its words, as prompts.txt lists them: every
// instruction is spoken, since a child of four does not read. Each is a sound of its own,
// synthesised at build time like the words, with its lip-sync file of the same name.
#include <string>
#include <string_view>
#include <vector>

#include "Lessons.h"
#include "platform/Result.h"

namespace lessons {

struct Prompt {
    std::string name; // the sound's export name and its lip-sync file's
    std::string text; // what espeak-ng says
};

// One a line, "NAME TEXT"; "#" starts a comment. A line whose name holds {rhyme} stands for
// one a lesson, {word} for one a word of every lesson (demo/CMakeLists.txt expands them alike).
platform::Result<std::vector<Prompt>> parsePrompts(std::string_view text, const std::vector<Lesson>& lessons);

// The names the movies play them by.
inline constexpr const char* kListenPrompt = "listen"; // before the word, on Hear
inline constexpr const char* kListenToYouPrompt = "listen-to-you"; // before the child's recording
inline constexpr const char* kPraisePrompt = "well-done"; // after it
inline constexpr const char* kTimeUpPrompt = "time-up"; // when a recording ends by itself
inline constexpr const char* kByeQuestionPrompt = "bye-ask"; // Bye! asks first
std::string lessonPrompt(const Lesson& lesson); // the lesson's name, on entering it
std::string turnPrompt(const std::string& word); // "Your turn! Say cat", on Say it

// The prompts a lesson page carries; the main movie carries kByeQuestionPrompt.
std::vector<std::string> lessonPrompts(const Lesson& lesson);

} // namespace lessons
