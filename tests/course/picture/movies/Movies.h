#pragma once
// The picture course's movies, built from these descriptions at build time: a plain main movie
// and, in the content container, a movie of what Ruffle's canvas renderer cannot draw.
#include "swfgen/ByteWriter.h"

namespace picture {

// GlyphGrove.swf: AS2, SWF 8, compressed; nothing in it but shapes, text and one loadMovie.
swfgen::Bytes mainMovie();
// data/wrapper/swf/Effects.swf: filters, a blend mode, a linear-RGB gradient, a non-zero star.
swfgen::Bytes effectsMovie();

} // namespace picture
