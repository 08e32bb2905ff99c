#pragma once
// The pieces every page of the lesson course is made of: text in the device font, and
// buttons (a rounded plate with a centred label) that scripts give an onRelease.
#include <cstdint>
#include <string>
#include <vector>

#include "Layout.h"
#include "swfgen/Actions.h"
#include "swfgen/Stage.h"
#include "swfgen/Text.h"

namespace lessons {

swfgen::Rect rectOf(const Box& b);
swfgen::Translation at(double x, double y);

swfgen::TextField text(std::uint16_t font, double width, double height, int sizePx, Color colour, swfgen::Align align,
    const std::string& initial);

// A clip of its own timeline: the tags given, then one frame.
std::uint16_t defineClip(swfgen::Movie& movie, std::vector<swfgen::Tag> tags);
std::uint16_t emptyClip(swfgen::Movie& movie);

// A button of the box's size (placed later at the box's position): the plate and the label,
// the label vertically centred unless labelY (from the plate's top) is given.
std::uint16_t defineButton(swfgen::Stage& stage, std::uint16_t font, const Box& size, Color plate,
    const std::string& label, int labelSizePx, double labelY = -1);

// flash.external.ExternalInterface.call(name): a command of the application's, its answer dropped.
void callHost(swfgen::Actions& a, const std::string& name, const std::vector<std::string>& args = {});

} // namespace lessons
