#pragma once
// A picture for each word of the course, drawn from filled rectangles and ellipses in a
// 200 x 160 box.
#include <cstdint>
#include <string>

#include "swfgen/Movie.h"

namespace lessons {

// Defines the word's picture as a clip in the movie and returns its id. Throws
// std::invalid_argument for a word that has no picture.
std::uint16_t definePicture(swfgen::Movie& movie, const std::string& word);

bool hasPicture(const std::string& word);

} // namespace lessons
