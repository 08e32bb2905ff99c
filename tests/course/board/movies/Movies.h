#pragma once
// The test course's movies (a board of one button per command), built from these descriptions at build time.
#include "swfgen/ByteWriter.h"

namespace board {

// The main movie, GlyphGrove.swf: AS2, SWF 8, zlib-compressed.
swfgen::Bytes mainMovie();
// data/wrapper/swf/Menu.swf (uncompressed) and data/wrapper/swf/Rocket.swf (compressed).
swfgen::Bytes menuMovie();
swfgen::Bytes rocketMovie();

} // namespace board
