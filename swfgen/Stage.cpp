/*
 * Turns shapes, text fields and fonts into tags under ids drawn from the movie, and places
 * characters at rising depths, so a later placement lies above an earlier one.
 */
#include "Stage.h"

namespace swfgen {

std::uint16_t Stage::define(const Shape& shape)
{
    const auto id = movie_.nextId();
    movie_.add(shape.needsDefineShape4() ? shape.defineShape4Tag(id) : shape.defineShapeTag(id));
    return id;
}

std::uint16_t Stage::define(const TextField& field)
{
    const auto id = movie_.nextId();
    movie_.add(defineEditTextTag(id, field));
    return id;
}

std::uint16_t Stage::deviceFont(const std::string& name)
{
    const auto id = movie_.nextId();
    movie_.add(deviceFontTag(id, name));
    return id;
}

std::uint16_t Stage::place(std::uint16_t characterId, Translation at, const std::string& name)
{
    const auto depth = nextDepth_++;
    movie_.add(placeObject2Tag({depth, characterId, at, name}));
    return depth;
}

std::uint16_t Stage::place(std::uint16_t characterId, const Effects& effects, Translation at, const std::string& name)
{
    // The depth is taken before the tag is built: when placeObject3Tag throws, that depth stays
    // unused.
    const auto depth = nextDepth_++;
    movie_.add(placeObject3Tag({depth, characterId, at, name}, effects));
    return depth;
}

} // namespace swfgen
