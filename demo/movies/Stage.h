#pragma once
// Defining a character and placing it in one step, for the movie descriptions.
#include <cstdint>
#include <string>

#include "swfgen/Movie.h"
#include "swfgen/Shape.h"
#include "swfgen/Text.h"

namespace demo {

class Stage {
public:
    explicit Stage(swfgen::Movie& movie) : movie_(movie) { }

    std::uint16_t define(const swfgen::Shape& shape);
    std::uint16_t define(const swfgen::TextField& field);
    std::uint16_t deviceFont(const std::string& name);

    // Places the character at the next free depth; returns that depth.
    std::uint16_t place(std::uint16_t characterId, swfgen::Translation at = {}, const std::string& name = "");

    swfgen::Movie& movie() { return movie_; }

private:
    swfgen::Movie& movie_;
    std::uint16_t nextDepth_ = 1;
};

} // namespace demo
