/*
 * Adds shapes, text fields and fonts to the movie under ids the movie hands out, and places
 * characters by those ids, so a character is defined before it is placed.
 */
#include "Stage.h"

namespace demo {

std::uint16_t Stage::define(const swfgen::Shape& shape)
{
    const auto id = movie_.nextId();
    movie_.add(shape.defineShapeTag(id));
    return id;
}

std::uint16_t Stage::define(const swfgen::TextField& field)
{
    const auto id = movie_.nextId();
    movie_.add(swfgen::defineEditTextTag(id, field));
    return id;
}

std::uint16_t Stage::deviceFont(const std::string& name)
{
    const auto id = movie_.nextId();
    movie_.add(swfgen::deviceFontTag(id, name));
    return id;
}

std::uint16_t Stage::place(std::uint16_t characterId, swfgen::Translation at, const std::string& name)
{
    // The counter only rises, so each placement lies above the earlier ones.
    const auto depth = nextDepth_++;
    movie_.add(swfgen::placeObject2Tag({depth, characterId, at, name}));
    return depth;
}

} // namespace demo
