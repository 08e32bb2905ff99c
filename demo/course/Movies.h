#pragma once
// The lesson course's movies, built from these descriptions and the spoken words at build time.
#include <vector>

#include "Lessons.h"
#include "swfgen/ByteWriter.h"
#include "swfgen/Sound.h"

namespace lessons {

// Where the parents' corner leads.
inline constexpr const char* kParentsWebPage = "https://rhymerockets.github.io/";

// GlyphGrove.swf: AS2, SWF 8, zlib-compressed; loads data/wrapper/swf/Menu.swf at its first frame.
swfgen::Bytes mainMovie();
// data/wrapper/swf/Menu.swf: a card for each lesson.
swfgen::Bytes menuMovie(const std::vector<Lesson>& lessons);
// lessonUrl(lesson): the lesson's page, with voices[i] the spoken lesson.words[i]. index picks
// the lesson's colour.
swfgen::Bytes lessonMovie(const Lesson& lesson, int index, const std::vector<swfgen::PcmSound>& voices);

} // namespace lessons
