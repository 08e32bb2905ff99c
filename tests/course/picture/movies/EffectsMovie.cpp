// Effects.swf: one panel per effect that Ruffle's canvas renderer loses (it draws no filter,
// draws the invert blend mode as normal, blends gradients in sRGB and fills every shape by the
// even-odd rule), each large, on plain white, so that a screenshot shows at once which renderer
// drew it.
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "Layout.h"
#include "Movies.h"
#include "swfgen/Stage.h"

namespace picture {

using swfgen::Effects;
using swfgen::px;
using swfgen::Shape;
using swfgen::Stage;

namespace {

swfgen::Rect rectOf(const Box& b) { return swfgen::pixelRect(b.x, b.y, b.width, b.height); }

// The panel's white ground and its name; returns where its effect goes (below the name).
Box panel(Stage& stage, std::uint16_t font, int column, int row, const std::string& name)
{
    const Box box = panelBox(column, row);
    stage.place(stage.define(Shape().roundedRectangle(rectOf(box), px(16), kPanel)));
    swfgen::TextField label;
    label.bounds = swfgen::pixelRect(0, 0, box.width, 32);
    label.fontId = font;
    label.fontSizePx = 22;
    label.color = kInk;
    label.align = swfgen::Align::Centre;
    label.text = name;
    stage.place(stage.define(label), {px(box.x), px(box.y + 6)});
    return Box {box.x, box.y + kLabelHeight, box.width, box.height - kLabelHeight};
}

// Where a shape drawn round (0, 0) is placed to stand in the middle of AREA.
swfgen::Translation centreOf(const Box& area) { return {px(area.centreX()), px(area.centreY())}; }

std::vector<Shape::Point> pentagram(double radius)
{
    // Every second corner of a pentagon, so that the outline crosses itself round a middle
    // that it winds twice.
    std::vector<Shape::Point> corners;
    for (int i = 0; i < 5; ++i) {
        const double angle = -std::numbers::pi / 2 + i * 4 * std::numbers::pi / 5;
        corners.push_back({px(radius * std::cos(angle)), px(radius * std::sin(angle))});
    }
    return corners;
}

} // namespace

swfgen::Bytes effectsMovie()
{
    swfgen::Movie movie(
        {8, static_cast<std::int32_t>(kEffectsArea.width), static_cast<std::int32_t>(kEffectsArea.height), 20, kPaper});
    Stage stage(movie);
    const auto font = stage.deviceFont("_sans");
    stage.place(
        stage.define(Shape().rectangle(swfgen::pixelRect(0, 0, kEffectsArea.width, kEffectsArea.height), kPaper)));

    const Box shadowArea = panel(stage, font, 0, 0, "drop shadow");
    stage.place(stage.define(Shape().rectangle(swfgen::pixelRect(-95, -95, 170, 170), kShadowed)),
        Effects {{swfgen::DropShadow {{0, 0, 0, 230}, 16, 16, std::numbers::pi / 4, 24, 1.5, 2, false, false, false}}},
        centreOf(shadowArea));

    const Box glowArea = panel(stage, font, 1, 0, "glow");
    stage.place(stage.define(Shape().ellipse(0, 0, px(78), px(78), kGlowing)),
        Effects {{swfgen::Glow {kGlow, 36, 36, 3, 2, false, false}}}, centreOf(glowArea));

    const Box bevelArea = panel(stage, font, 2, 0, "bevel");
    stage.place(stage.define(Shape().roundedRectangle(swfgen::pixelRect(-90, -90, 180, 180), px(20), kBevelled)),
        Effects {{swfgen::Bevel {rgb(0xFFFFFF), rgb(0x3A1F00), 10, 10, std::numbers::pi / 4, 10, 3, 2,
            swfgen::BevelSide::Inner, false}}},
        centreOf(bevelArea));

    // Stripes across the panel, and a white square that inverts what lies under it.
    const Box invertArea = panel(stage, font, 0, 1, "invert blend");
    Shape stripes;
    constexpr int kStripes = 8;
    const double stripeWidth = (invertArea.width - 40) / kStripes;
    for (int i = 0; i < kStripes; ++i) {
        stripes.rectangle(swfgen::pixelRect(invertArea.x + 20 + i * stripeWidth, invertArea.y + 10, stripeWidth,
                              invertArea.height - 30),
            i % 2 == 0 ? kStripeA : kStripeB);
    }
    stage.place(stage.define(stripes));
    stage.place(stage.define(Shape().rectangle(swfgen::pixelRect(-90, -90, 180, 180), rgb(0xFFFFFF))),
        Effects {{}, swfgen::BlendMode::Invert, false}, centreOf(invertArea));

    const Box gradientArea = panel(stage, font, 1, 1, "linear-RGB gradient");
    const swfgen::Rect gradientRect = swfgen::pixelRect(-140, -100, 280, 200);
    stage.place(stage.define(Shape().rectangle(gradientRect,
                    swfgen::Gradient {swfgen::GradientShape::Linear, swfgen::gradientBox(gradientRect),
                        {{0, kGradientStart}, {255, kGradientEnd}}, swfgen::Spread::Pad,
                        swfgen::Interpolation::LinearRGB, 0})),
        centreOf(gradientArea));

    const Box starArea = panel(stage, font, 2, 1, "non-zero star");
    stage.place(stage.define(Shape().polygon(pentagram(135), kStar).winding(swfgen::WindingRule::NonZero)),
        centreOf(starArea));

    movie.showFrame();
    return movie.bytes(swfgen::Compression::Zlib);
}

} // namespace picture
