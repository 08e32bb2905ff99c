#pragma once
// Bye! does not end the course at once: a child presses it by accident. It asks, aloud
// and with pictures: "Yes, bye!" (a waving hand) ends, "No, stay" (a house) goes back.
#include <cstdint>

#include "swfgen/Actions.h"
#include "swfgen/Sound.h"
#include "swfgen/Stage.h"

namespace lessons {

// Places the dialog (hidden) and its voice's clip on the main movie's stage, the question's
// sound exported by name.
void placeByeDialog(swfgen::Stage& stage, std::uint16_t font, const swfgen::PcmSound& question);

// _level0.askBye(), the exit button's press; the dialog's buttons.
void defineByeDialog(swfgen::Actions& a);

} // namespace lessons
