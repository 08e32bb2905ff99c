#pragma once
// Where the lesson course draws what, in stage pixels (1024 x 768), and in which colours.
// The end-to-end tests sample these places in screenshots; demo/README.md lists them.
#include "swfgen/Records.h"

namespace lessons {

using swfgen::Color;
using swfgen::rgb;

struct Box {
    double x, y, width, height;
    double centreX() const { return x + width / 2; }
    double centreY() const { return y + height / 2; }
};

constexpr double kStageWidth = 1024, kStageHeight = 768;
constexpr int kFramesPerSecond = 20; // also the lip-sync files' frame rate

constexpr Color kPaper = rgb(0xFFF4D6); // stage background
// The band across the top: where the tests find the stage, so no other colour of the course
// comes near it.
constexpr Color kTitleBand = rgb(0xFFCC00);
constexpr Color kInk = rgb(0x1B2A49);
constexpr Color kWhite = rgb(0xFFFFFF);
constexpr Box kTitle {0, 0, 1024, 72};

// In the title band: the exit button.
constexpr Box kExitButton {884, 8, 128, 56};
constexpr Color kExitColour = rgb(0xE74C3C);
// Top left in the title band, small and grey, away from what a child presses: the
// parents' corner, and the panel it opens.
constexpr Box kParentsButton {8, 14, 128, 44};
constexpr Color kParentsColour = rgb(0x7F8C8D);
// Narrow enough to leave the menu's title ("Pick a rhyme!", centred) whole.
constexpr Box kParentsPanel {8, 80, 352, 316};
constexpr Box kWebButton {24, 120, 304, 72}; // inside the panel
constexpr Box kCloseButton {24, 216, 304, 72};
constexpr Color kWebColour = rgb(0x0074D9);
constexpr Color kCloseColour = rgb(0x7F8C8D);
// Bye! asks first, with pictures: a waving hand to go, a house to stay. Over the whole
// stage, dimmed, so that nothing else is pressed meanwhile.
constexpr Box kByeDialog {232, 180, 560, 420};
constexpr Box kByeYesButton {24, 150, 248, 240}; // inside the dialog
constexpr Box kByeStayButton {288, 150, 248, 240};
constexpr Color kByeYesColour = rgb(0xE74C3C);
constexpr Color kByeStayColour = rgb(0x2ECC40);
constexpr Color kDimmed {0x1B, 0x2A, 0x49, 150};

// Contained movies are drawn from (0, 72): the menu and the lesson pages.
constexpr double kPageTop = 72;

// The menu (Menu.swf): one card a lesson, in page coordinates.
constexpr Box menuCard(int i) { return Box {32.0 + 336 * i, 96, 288, 500}; }
constexpr Color kLessonColours[] = {rgb(0xFF6F3C), rgb(0x27AE60), rgb(0x2E86DE)};

// A lesson page: the way back, the face, three word cards, all in page coordinates.
constexpr Box kMenuButton {16, 12, 200, 72};
constexpr Color kMenuButtonColour = rgb(0x0074D9);
constexpr Box kRecordingBanner {232, 12, 776, 72};
constexpr Color kRecordingColour = rgb(0xE0182D);
constexpr double kFaceX = 512, kFaceY = 176, kFaceRadius = 76;
constexpr Color kFace = rgb(0xFFD6A5);
constexpr Color kEye = rgb(0x1B2A49);
constexpr double kMouthX = 512, kMouthY = 212, kMouthRadiusX = 34, kMouthRadiusY = 16;
constexpr Color kMouth = rgb(0xB03A2E);
// The mouth's vertical scale, in percent: shut, and what each step of opening adds.
constexpr int kMouthShutScale = 15, kMouthScalePerStep = 14;
constexpr Box kSpokenWord {620, 130, 380, 90};

constexpr Box wordCard(int i) { return Box {32.0 + 336 * i, 276, 288, 404}; }
// Inside a card: the picture (also a button that says the word), the word, three buttons.
constexpr Box kPictureBox {44, 16, 200, 160};
// Tall enough for the letters that hang below the line ("g" of dog, log, frog).
constexpr Box kWordText {0, 180, 288, 96};
constexpr Box cardButton(int i) { return Box {14.0 + 90 * i, 290, 80, 96}; }
constexpr Color kCard = rgb(0xFFFFFF);
constexpr Color kHearColour = rgb(0xFF851B);
constexpr Color kRecordColour = rgb(0xE0182D);
constexpr Color kPlayColour = rgb(0x2ECC40);

} // namespace lessons
