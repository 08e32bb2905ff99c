#pragma once
// Defining a character and placing it at the next depth in one step, for the movie
// descriptions of the courses.
#include <cstdint>
#include <string>

#include "Movie.h"
#include "Shape.h"
#include "Text.h"

namespace swfgen {

class Stage {
public:
    explicit Stage(Movie& movie) : movie_(movie) { }

    // As DefineShape, or DefineShape4 when the shape needs it.
    std::uint16_t define(const Shape& shape);
    std::uint16_t define(const TextField& field);
    std::uint16_t deviceFont(const std::string& name);

    // Places the character at the next free depth; returns that depth.
    std::uint16_t place(std::uint16_t characterId, Translation at = {}, const std::string& name = "");
    // The same with filters, a blend mode or cacheAsBitmap (PlaceObject3).
    std::uint16_t place(std::uint16_t characterId, const Effects& effects, Translation at = {},
        const std::string& name = "");

    Movie& movie() { return movie_; }

private:
    Movie& movie_;
    std::uint16_t nextDepth_ = 1;
};

} // namespace swfgen
