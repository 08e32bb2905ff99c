#pragma once
// Where the picture course draws what, in stage pixels, and in which colours. The end-to-end
// scenario (tests/e2e/scenarios/faithful.sh) samples and compares these places;
// tests/course/picture/README.md lists the same values.
#include "swfgen/Records.h"

namespace picture {

using swfgen::Color;
using swfgen::rgb;

struct Box {
    double x, y, width, height;
    double centreX() const { return x + width / 2; }
    double centreY() const { return y + height / 2; }
};

constexpr double kStageWidth = 1024;
constexpr double kStageHeight = 768;

// The main movie: the title band the tests find the stage by, as the test course's.
constexpr Color kSky = rgb(0x8FD3FF);
constexpr Color kTitleBand = rgb(0xFFCC00);
constexpr Color kInk = rgb(0x1B2A49);
constexpr Color kPlaceholder = rgb(0xC8C8C8);
constexpr Box kTitle {0, 0, 1024, 72};
constexpr Box kEffectsArea {0, 72, 1024, 696}; // data/wrapper/swf/Effects.swf, loaded at start

// Effects.swf, in its own coordinates (add kEffectsArea's corner for the stage's): six white
// panels on a paper backdrop, each with its name at the top and one effect below it.
constexpr Color kPaper = rgb(0xF4F1E8);
constexpr Color kPanel = rgb(0xFFFFFF);
constexpr double kPanelWidth = 320, kPanelHeight = 330, kLabelHeight = 40;
constexpr Box panelBox(int column, int row)
{
    return Box {16.0 + 336 * column, 12.0 + 342 * row, kPanelWidth, kPanelHeight};
}

constexpr Color kShadowed = rgb(0x0074D9); // panel (0, 0): a square with a drop shadow
constexpr Color kGlowing = rgb(0x2ECC40); // (1, 0): a disc with a magenta glow
constexpr Color kGlow = rgb(0xFF00FF);
constexpr Color kBevelled = rgb(0xFF851B); // (2, 0): a rounded square with an inner bevel
constexpr Color kStripeA = rgb(0x39CCCC); // (0, 1): a white square inverting the stripes under it
constexpr Color kStripeB = rgb(0x85144B);
constexpr Color kGradientStart = rgb(0xFF0000); // (1, 1): red to blue, blended in linear light
constexpr Color kGradientEnd = rgb(0x0000FF);
constexpr Color kStar = rgb(0xB10DC9); // (2, 1): a pentagram filled by the non-zero rule

} // namespace picture
