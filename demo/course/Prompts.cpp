/*
 * Expands the list of spoken prompts into one entry a sound, and builds the names by which a
 * lesson asks for its own. parsePrompts repeats a line for each lesson or word if its name holds a
 * placeholder; lessonPrompts puts the fixed names together with those from lessonPrompt and
 * turnPrompt. Those names have to agree with the ones in the text.
 */
#include "Prompts.h"

#include <sstream>

namespace lessons {

namespace {

std::string replaced(std::string text, const std::string& key, const std::string& value)
{
    // Goes on after the inserted value, so a value that held the key would not be replaced again.
    for (auto at = text.find(key); at != std::string::npos; at = text.find(key, at + value.size()))
        text.replace(at, key.size(), value);
    return text;
}

std::string trimmed(std::string_view s)
{
    // "\r" is included so that lines ending in CR LF read the same.
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string_view::npos)
        return {};
    return std::string(s.substr(first, s.find_last_not_of(" \t\r") - first + 1));
}

} // namespace

platform::Result<std::vector<Prompt>> parsePrompts(std::string_view text, const std::vector<Lesson>& lessons)
{
    std::vector<Prompt> out;
    std::istringstream lines {std::string(text)};
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        const std::string content = trimmed(std::string_view(line).substr(0, line.find('#')));
        if (content.empty())
            continue;
        const auto space = content.find(' ');
        if (space == std::string::npos) {
            return platform::Failure {"line " + std::to_string(number) + ": a name and what is said expected"};
        }
        // content is trimmed, so something always follows its first space and the text is never
        // empty.
        const Prompt prompt {content.substr(0, space), trimmed(std::string_view(content).substr(space))};
        if (prompt.name.find("{rhyme}") != std::string::npos) {
            for (const Lesson& lesson : lessons)
                out.push_back(
                    {replaced(prompt.name, "{rhyme}", lesson.rhyme), replaced(prompt.text, "{rhyme}", lesson.rhyme)});
        } else if (prompt.name.find("{word}") != std::string::npos) {
            for (const Lesson& lesson : lessons)
                for (const std::string& word : lesson.words)
                    out.push_back({replaced(prompt.name, "{word}", word), replaced(prompt.text, "{word}", word)});
        } else {
            out.push_back(prompt);
        }
    }
    return out;
}

std::string lessonPrompt(const Lesson& lesson) { return "lesson-" + lesson.rhyme; }

std::string turnPrompt(const std::string& word) { return "your-turn-" + word; }

std::vector<std::string> lessonPrompts(const Lesson& lesson)
{
    std::vector<std::string> names {lessonPrompt(lesson), kListenPrompt, kListenToYouPrompt, kPraisePrompt,
        kTimeUpPrompt};
    for (const std::string& word : lesson.words)
        names.push_back(turnPrompt(word));
    return names;
}

} // namespace lessons
