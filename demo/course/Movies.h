#pragma once
// The lesson course's movies, built from these descriptions and the spoken words at build time.
#include <string>
#include <vector>

#include "Lessons.h"
#include "swfgen/ByteWriter.h"
#include "swfgen/Sound.h"

namespace lessons {

// Where the parents' corner leads.
inline constexpr const char* kParentsWebPage = "https://rhymerockets.github.io/";

// A sound the page plays by its name (Prompts.h).
struct NamedSound {
    std::string name;
    swfgen::PcmSound sound;
};

// GlyphGrove.swf: AS2, SWF 8, zlib-compressed; loads data/wrapper/swf/Menu.swf at its first
// frame. Bye! asks first, byeQuestion the spoken question.
swfgen::Bytes mainMovie(const swfgen::PcmSound& byeQuestion);
// data/wrapper/swf/Menu.swf: a card for each lesson.
swfgen::Bytes menuMovie(const std::vector<Lesson>& lessons);
// lessonUrl(lesson): the lesson's page, with voices[i] the spoken lesson.words[i]. index picks
// the lesson's colour; prompts are its spoken instructions (lessonPrompts(lesson), Prompts.h).
swfgen::Bytes lessonMovie(const Lesson& lesson, int index, const std::vector<swfgen::PcmSound>& voices,
    const std::vector<NamedSound>& prompts);

} // namespace lessons
