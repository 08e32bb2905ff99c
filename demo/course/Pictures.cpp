/*
 * Draws the picture of a word from flat ellipses and rectangles and adds it to a movie as a single
 * clip. Each word has a function that returns its parts from back to front, and a table maps the
 * word to that function. definePicture looks the word up, defines each part as a shape and wraps
 * their placements in a sprite. A new word needs both a function and a table entry; without the
 * entry hasPicture is false and definePicture throws.
 */
#include "Pictures.h"

#include <functional>
#include <map>
#include <stdexcept>
#include <vector>

#include "swfgen/Shape.h"

namespace lessons {

using swfgen::px;
using swfgen::rgb;
using swfgen::Shape;

namespace {

// Parts are drawn in order, each a shape of its own, so that later parts may lie over earlier ones.
using Parts = std::vector<Shape>;

// x and y are the centre, rx and ry the radii: the sun's disc, ellipse(100, 80, 50, 50), spans 50
// to 150 across and 30 to 130 down.
Shape ellipse(double x, double y, double rx, double ry, std::uint32_t colour)
{
    return Shape().ellipse(px(x), px(y), px(rx), px(ry), rgb(colour));
}
// Unlike in ellipse, x and y are the top left corner here, and in rounded too.
Shape box(double x, double y, double w, double h, std::uint32_t colour)
{
    return Shape().rectangle(swfgen::pixelRect(x, y, w, h), rgb(colour));
}
Shape rounded(double x, double y, double w, double h, double r, std::uint32_t colour)
{
    return Shape().roundedRectangle(swfgen::pixelRect(x, y, w, h), px(r), rgb(colour));
}

// The ears come before the head, which hides their lower ends. Left and right parts mirror each
// other about x = 100, as 62 and 138 do.
Parts cat()
{
    return {ellipse(62, 50, 18, 28, 0x8E8E93), ellipse(138, 50, 18, 28, 0x8E8E93), ellipse(62, 54, 8, 14, 0xF5B7B1),
        ellipse(138, 54, 8, 14, 0xF5B7B1), ellipse(100, 96, 62, 52, 0x8E8E93), ellipse(78, 88, 9, 11, 0x27AE60),
        ellipse(122, 88, 9, 11, 0x27AE60), ellipse(78, 88, 3, 8, 0x1B2A49), ellipse(122, 88, 3, 8, 0x1B2A49),
        ellipse(100, 108, 8, 6, 0xE75480), box(34, 112, 40, 3, 0x1B2A49), box(126, 112, 40, 3, 0x1B2A49),
        box(38, 122, 36, 3, 0x1B2A49), box(126, 122, 36, 3, 0x1B2A49)};
}

// The brim starts at 118 and the crown reaches down to 128, so they overlap and leave no gap.
Parts hat()
{
    return {rounded(20, 118, 160, 22, 10, 0x2C3E50), rounded(56, 24, 88, 104, 12, 0x2C3E50),
        box(56, 94, 88, 18, 0xE74C3C)};
}

// The wings meet near x = 100, where the body, drawn after them, covers the join.
Parts bat()
{
    return {ellipse(52, 80, 50, 24, 0x5B2C6F), ellipse(148, 80, 50, 24, 0x5B2C6F), ellipse(84, 44, 8, 14, 0x2C2C54),
        ellipse(116, 44, 8, 14, 0x2C2C54), ellipse(100, 84, 26, 40, 0x2C2C54), ellipse(90, 70, 6, 6, 0xF1C40F),
        ellipse(110, 70, 6, 6, 0xF1C40F)};
}

// Here the ears follow the head, so they hang over its sides.
Parts dog()
{
    return {ellipse(100, 92, 54, 58, 0xC68642), ellipse(48, 84, 18, 44, 0x6E3B1E), ellipse(152, 84, 18, 44, 0x6E3B1E),
        ellipse(80, 80, 8, 9, 0x1B2A49), ellipse(120, 80, 8, 9, 0x1B2A49), ellipse(100, 120, 26, 20, 0xF0D9B5),
        ellipse(100, 110, 12, 9, 0x1B2A49), ellipse(100, 140, 8, 10, 0xE75480)};
}

// The sawn end is three ellipses about the same centre, largest first, or the smaller ones would
// be hidden.
Parts log()
{
    return {rounded(16, 58, 150, 76, 20, 0x8B5A2B), box(40, 80, 80, 4, 0x5D3A1A), box(56, 106, 90, 4, 0x5D3A1A),
        ellipse(166, 96, 22, 38, 0xE3B778), ellipse(166, 96, 12, 22, 0xB8864B), ellipse(166, 96, 4, 8, 0x8B5A2B),
        ellipse(60, 52, 10, 6, 0x27AE60), ellipse(74, 48, 8, 5, 0x2ECC40)};
}

Parts frog()
{
    return {ellipse(100, 110, 74, 44, 0x27AE60), ellipse(64, 64, 22, 22, 0x27AE60), ellipse(136, 64, 22, 22, 0x27AE60),
        ellipse(64, 62, 13, 13, 0xFFFFFF), ellipse(136, 62, 13, 13, 0xFFFFFF), ellipse(64, 62, 6, 6, 0x1B2A49),
        ellipse(136, 62, 6, 6, 0x1B2A49), rounded(62, 114, 76, 6, 3, 0x145A32), ellipse(60, 148, 22, 8, 0x1E8449),
        ellipse(140, 148, 22, 8, 0x1E8449)};
}

// The rays are whole bars through the centre; the disc is drawn over them, so only their ends
// show.
Parts sun()
{
    return {ellipse(100, 80, 92, 8, 0xFFA500), ellipse(100, 80, 8, 76, 0xFFA500), ellipse(44, 28, 10, 10, 0xFFA500),
        ellipse(156, 28, 10, 10, 0xFFA500), ellipse(44, 132, 10, 10, 0xFFA500), ellipse(156, 132, 10, 10, 0xFFA500),
        ellipse(100, 80, 50, 50, 0xFFE135), ellipse(84, 70, 6, 7, 0x1B2A49), ellipse(116, 70, 6, 7, 0x1B2A49),
        rounded(82, 96, 36, 8, 4, 0xE67E22)};
}

// The body comes after the arms and legs and covers their inner ends, and the shoes come last,
// over the feet.
Parts run()
{
    return {box(8, 60, 44, 6, 0xB0BEC5), box(0, 82, 52, 6, 0xB0BEC5), box(14, 104, 38, 6, 0xB0BEC5),
        rounded(80, 124, 16, 36, 8, 0x1B2A49), rounded(126, 112, 16, 40, 8, 0x1B2A49),
        rounded(58, 66, 34, 12, 6, 0xF0B27A), rounded(130, 58, 36, 12, 6, 0xF0B27A),
        rounded(84, 48, 54, 80, 18, 0x2E86DE), ellipse(112, 28, 22, 22, 0xF0B27A), ellipse(118, 26, 4, 4, 0x1B2A49),
        rounded(66, 150, 34, 12, 6, 0xE74C3C), rounded(130, 144, 34, 12, 6, 0xE74C3C)};
}

// The lower, darker ellipse shows as a crust beneath the lighter one.
Parts bun()
{
    return {ellipse(100, 104, 80, 44, 0xD68910), ellipse(100, 92, 70, 36, 0xF0B75A), ellipse(76, 80, 6, 3, 0xFFF5D6),
        ellipse(100, 72, 6, 3, 0xFFF5D6), ellipse(124, 82, 6, 3, 0xFFF5D6), ellipse(90, 96, 6, 3, 0xFFF5D6),
        ellipse(114, 100, 6, 3, 0xFFF5D6)};
}

// Built on the first call and shared from then on. It holds functions, not parts, so a picture is
// drawn only when it is asked for.
const std::map<std::string, std::function<Parts()>>& pictures()
{
    static const std::map<std::string, std::function<Parts()>> table = {
        {"cat", cat},
        {"hat", hat},
        {"bat", bat},
        {"dog", dog},
        {"log", log},
        {"frog", frog},
        {"sun", sun},
        {"run", run},
        {"bun", bun},
    };
    return table;
}

} // namespace

bool hasPicture(const std::string& word) { return pictures().count(word) != 0; }

std::uint16_t definePicture(swfgen::Movie& movie, const std::string& word)
{
    // Looked up before anything is added, so an unknown word leaves the movie unchanged.
    const auto found = pictures().find(word);
    if (found == pictures().end())
        throw std::invalid_argument("no picture for the word \"" + word + "\" (demo/course/Pictures.cpp)");
    std::vector<swfgen::Tag> timeline;
    std::uint16_t depth = 1;
    // Clear, under the drawing: the whole box takes a press, and the focus ring round a
    // picture is the box's, the same for every word.
    const auto backing = movie.nextId();
    // The fill has an alpha value, which DefineShape4 can store and the plain DefineShape, used
    // for the opaque parts, cannot.
    movie.add(Shape()
                  .rectangle(swfgen::pixelRect(0, 0, 200, 160), swfgen::Color {255, 255, 255, 0})
                  .defineShape4Tag(backing));
    timeline.push_back(swfgen::placeObject2Tag({depth++, backing, {}, ""}));
    for (const Shape& part : found->second()) {
        const auto id = movie.nextId();
        movie.add(part.defineShapeTag(id));
        // Each part goes one depth above the last, which keeps the drawing order: the cat's
        // backing is at 1 and its 14 parts at 2 to 15.
        timeline.push_back(swfgen::placeObject2Tag({depth++, id, {}, ""}));
    }
    timeline.push_back(swfgen::showFrameTag());
    const auto id = movie.nextId();
    // The sprite refers to the shapes by id, so they are added to the movie before it.
    movie.add(swfgen::defineSpriteTag(id, timeline));
    return id;
}

} // namespace lessons
