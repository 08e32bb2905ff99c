// The main movie: the title band and the area that Effects.swf is loaded into. It uses nothing
// that the canvas renderer draws wrongly, so only the container's movie can tell the Flash view
// which renderer the course needs.
#include <string>

#include "Layout.h"
#include "Movies.h"
#include "swfgen/Script.h"
#include "swfgen/Stage.h"

namespace picture {

using namespace swfgen::script;
using swfgen::px;
using swfgen::Shape;

namespace {

const std::string kEffectsUrl = "data/wrapper/swf/Effects.swf";

swfgen::Rect rectOf(const Box& b) { return swfgen::pixelRect(b.x, b.y, b.width, b.height); }

swfgen::TextField caption(std::uint16_t font, double width, int sizePx, const std::string& text)
{
    swfgen::TextField f;
    f.bounds = swfgen::pixelRect(0, 0, width, sizePx * 1.4);
    f.fontId = font;
    f.fontSizePx = sizePx;
    f.color = kInk;
    f.align = swfgen::Align::Centre;
    f.text = text;
    return f;
}

} // namespace

swfgen::Bytes mainMovie()
{
    swfgen::Movie movie({8, static_cast<std::int32_t>(kStageWidth), static_cast<std::int32_t>(kStageHeight), 20, kSky});
    swfgen::Stage stage(movie);
    const auto font = stage.deviceFont("_sans");
    stage.place(stage.define(Shape().rectangle(rectOf(kTitle), kTitleBand)));
    stage.place(stage.define(caption(font, kTitle.width, 36, "Rhyme Rockets \xE2\x80\x94 picture course")),
        {0, px(12)});
    stage.place(stage.define(Shape().rectangle(rectOf(kEffectsArea), kPlaceholder)));
    stage.place(stage.define(caption(font, kEffectsArea.width, 24, "Effects.swf is loading...")),
        {0, px(kEffectsArea.centreY())});

    const auto holder = movie.nextId();
    movie.add(swfgen::defineSpriteTag(holder, {swfgen::showFrameTag()}));
    stage.place(holder, {px(kEffectsArea.x), px(kEffectsArea.y)}, "effectsHolder");

    swfgen::Actions script;
    evaluate(script, callMethod(member(var("_root"), "effectsHolder"), "loadMovie", {lit(kEffectsUrl)}));
    script.op(swfgen::Op::Stop);
    movie.add(swfgen::doActionTag(script.bytes()));
    movie.showFrame();
    return movie.bytes(swfgen::Compression::Zlib);
}

} // namespace picture
