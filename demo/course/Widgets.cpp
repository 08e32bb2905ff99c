/*
 * Builds the course's text fields, clips and buttons as SWF tags. A button's plate and caption are
 * defined on the stage first, since SWF needs a character defined before it is placed, and
 * defineClip then wraps their placements in a sprite and returns its id. callHost defines nothing:
 * it appends actions to a script.
 */
#include "Widgets.h"

#include "swfgen/Script.h"

namespace lessons {

using namespace swfgen::script;
using swfgen::px;

swfgen::Rect rectOf(const Box& b) { return swfgen::pixelRect(b.x, b.y, b.width, b.height); }

swfgen::Translation at(double x, double y) { return {px(x), px(y)}; }

swfgen::TextField text(std::uint16_t font, double width, double height, int sizePx, Color colour, swfgen::Align align,
    const std::string& initial)
{
    swfgen::TextField f;
    f.bounds = swfgen::pixelRect(0, 0, width, height);
    f.fontId = font;
    f.fontSizePx = sizePx;
    f.color = colour;
    f.align = align;
    f.text = initial;
    return f;
}

std::uint16_t defineClip(swfgen::Movie& movie, std::vector<swfgen::Tag> tags)
{
    // Placed objects are drawn only at a ShowFrame, so even a clip with no tags gets one.
    tags.push_back(swfgen::showFrameTag());
    const auto id = movie.nextId();
    movie.add(swfgen::defineSpriteTag(id, tags));
    return id;
}

std::uint16_t emptyClip(swfgen::Movie& movie) { return defineClip(movie, {}); }

std::uint16_t defineButton(swfgen::Stage& stage, std::uint16_t font, const Box& size, Color plate,
    const std::string& label, int labelSizePx, double labelY)
{
    const auto shape = stage.define(
        swfgen::Shape().roundedRectangle(swfgen::pixelRect(0, 0, size.width, size.height), px(14), plate));
    const double lineHeight = labelSizePx * 1.4;
    const auto caption
        = stage.define(text(font, size.width, lineHeight, labelSizePx, kWhite, swfgen::Align::Centre, label));
    // A label of 20 px has a line of 28; on a plate 48 high it starts at (48 - 28) / 2 = 10. A
    // labelY of 0 counts as given.
    const double y = labelY >= 0 ? labelY : (size.height - lineHeight) / 2;
    return defineClip(stage.movie(),
        {swfgen::placeObject2Tag({1, shape, {}, ""}), swfgen::placeObject2Tag({2, caption, at(0, y), "label"})});
}

void callHost(swfgen::Actions& a, const std::string& name, const std::vector<std::string>& args)
{
    // The host function's name must come first; ExternalInterface.call passes the rest on to it.
    std::vector<Expr> values {lit(name)};
    for (const std::string& arg : args)
        values.push_back(lit(arg));
    evaluate(a, callMethod(path("flash.external.ExternalInterface"), "call", values));
}

} // namespace lessons
