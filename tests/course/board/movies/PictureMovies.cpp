// The two small movies that live in the content container: plain pictures in known colours,
// so that a screenshot shows which of them the main movie has loaded.
#include "Movies.h"
#include "Palette.h"
#include "swfgen/Stage.h"

namespace board {

using swfgen::Movie;
using swfgen::px;
using swfgen::Shape;
using swfgen::Stage;
using swfgen::TextField;

namespace {

// Both pictures share this header. The casts are required, because the layout's sizes are doubles
// and a braced list refuses to narrow them to integers.
constexpr swfgen::MovieHeader kPictureHeader {8, static_cast<std::int32_t>(kPictureWidth),
    static_cast<std::int32_t>(kPictureHeight), 20, rgb(0xFFFFFF)};

swfgen::Rect rectOf(const Box& b) { return swfgen::pixelRect(b.x, b.y, b.width, b.height); }

// Centres the text without measuring it: the field is as wide as the picture and starts at x 0. Y
// is the top of the 40 pixel high field, not the baseline.
void caption(Stage& stage, const std::string& text, double y)
{
    TextField field;
    field.bounds = swfgen::pixelRect(0, 0, kPictureWidth, 40);
    field.fontId = stage.deviceFont("_sans");
    field.fontSizePx = 28;
    field.color = kWhite;
    field.align = swfgen::Align::Centre;
    field.text = text;
    stage.place(stage.define(field), {0, px(y)});
}

} // namespace

swfgen::Bytes menuMovie()
{
    Movie movie(kPictureHeader);
    Stage stage(movie);
    stage.place(stage.define(Shape().rectangle(swfgen::pixelRect(0, 0, kPictureWidth, kPictureHeight), kMenuGround)));
    stage.place(stage.define(Shape().roundedRectangle(rectOf(kMenuSquareBox), px(12), kMenuSquare)));
    caption(stage, "MENU", 12);
    movie.showFrame();
    return movie.bytes(swfgen::Compression::None);
}

swfgen::Bytes rocketMovie()
{
    Movie movie(kPictureHeader);
    Stage stage(movie);
    stage.place(stage.define(Shape().rectangle(swfgen::pixelRect(0, 0, kPictureWidth, kPictureHeight), kRocketSky)));
    stage.place(stage.define(Shape()
                                 .ellipse(px(40), px(50), px(4), px(4), kWhite)
                                 .ellipse(px(270), px(40), px(5), px(5), kWhite)
                                 .ellipse(px(250), px(160), px(3), px(3), kWhite)));
    const Box& body = kRocketBodyBox;
    const double middle = body.centreX();
    // The centre lies at y 40 + 130 + 12 = 182, so the flame spans 166 to 198. The body, placed
    // later, ends at 170 and covers its tip.
    stage.place(stage.define(Shape().ellipse(px(middle), px(body.y + body.height + 12), px(12), px(16), kRocketFlame)));
    // The nose is an ellipse round the body's top edge, from y 10 to 70. Its lower half vanishes
    // into the body of the same colour.
    stage.place(stage.define(Shape().ellipse(px(middle), px(body.y), px(body.width / 2), px(30), kRocketBody)));
    stage.place(stage.define(Shape().rectangle(rectOf(body), kRocketBody)));
    stage.place(stage.define(Shape().ellipse(px(middle), px(body.y + 30), px(10), px(10), kWhite)));
    // At 200 the caption starts just below the flame's end at 198, and its field fills the picture
    // down to 240.
    caption(stage, "ROCKET", 200);
    movie.showFrame();
    return movie.bytes(swfgen::Compression::Zlib);
}

} // namespace board
