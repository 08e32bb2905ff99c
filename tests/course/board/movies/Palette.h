#pragma once
// Where the test course draws what, in stage pixels, and in which colours. The end-to-end
// tests sample these colours in screenshots; tests/course/board/README.md lists the same values.
#include <cstdint>

#include "swfgen/Records.h"

namespace board {

using swfgen::Color;
using swfgen::rgb;

struct Box {
    double x, y, width, height;
    double centreX() const { return x + width / 2; }
    double centreY() const { return y + height / 2; }
};

constexpr double kStageWidth = 1024;
constexpr double kStageHeight = 768;

constexpr Color kSky = rgb(0x8FD3FF); // stage background
constexpr Color kTitleBand = rgb(0xFFCC00);
constexpr Color kInk = rgb(0x1B2A49); // text
constexpr Color kWhite = rgb(0xFFFFFF);
constexpr Color kPlaceholder = rgb(0xC8C8C8); // where a movie from the container will appear

constexpr Box kTitle {0, 0, 1024, 72};
constexpr Box kMenuArea {20, 90, 320, 240}; // data/wrapper/swf/Menu.swf, loaded at start
constexpr Box kRocketArea {360, 90, 320, 240}; // data/wrapper/swf/Rocket.swf, loaded by the "Rocket!" button
constexpr Box kFacePanel {700, 90, 304, 240};
constexpr Box kStatusBar {20, 345, 984, 44};

// The face that speaks the lip-sync codes.
constexpr double kFaceCentreX = 852, kFaceCentreY = 190, kFaceRadius = 90;
constexpr double kMouthCentreX = 852, kMouthCentreY = 235, kMouthRadiusX = 45, kMouthRadiusY = 22;
constexpr Color kFace = rgb(0xFFE066);
constexpr Color kEye = rgb(0x1B2A49);
constexpr Color kMouth = rgb(0xC0392B);

// Buttons: a grid of 4 columns and 4 rows.
constexpr double kButtonLeft = 20, kButtonTop = 405, kButtonWidth = 236, kButtonHeight = 76;
constexpr double kButtonStepX = 248, kButtonStepY = 86;
constexpr Box buttonBox(int column, int row)
{
    return Box {kButtonLeft + column * kButtonStepX, kButtonTop + row * kButtonStepY, kButtonWidth, kButtonHeight};
}
constexpr Color kWindowButton = rgb(0xFF851B); // row 1: exit, window, full screen, web
constexpr Color kRecordButton = rgb(0xF012BE); // row 2: recording
constexpr Color kLipSyncButton = rgb(0xB10DC9); // row 3: recording reset, lip sync, FS exit
constexpr Color kMovieButton = rgb(0x3D9970); // row 4: loading a movie, lip sync of a missing file

// The contained movies are 320 x 240 pictures.
constexpr double kPictureWidth = 320, kPictureHeight = 240;
constexpr Color kMenuGround = rgb(0x2ECC40);
constexpr Color kMenuSquare = rgb(0x0074D9);
constexpr Box kMenuSquareBox {110, 70, 100, 100}; // inside Menu.swf
constexpr Color kRocketSky = rgb(0x001F3F);
constexpr Color kRocketBody = rgb(0xFF4136);
constexpr Box kRocketBodyBox {140, 40, 40, 130}; // inside Rocket.swf
constexpr Color kRocketFlame = rgb(0xFF851B);

} // namespace board
