#pragma once
// A whole movie: header, the display list's tags frame by frame, compressed (CWS) or not (FWS).
#include <cstdint>
#include <vector>

#include "Records.h"
#include "Tags.h"

namespace swfgen {

enum class Compression { None, Zlib };

struct MovieHeader {
    std::uint8_t version = 8;
    std::int32_t widthPx = 1024;
    std::int32_t heightPx = 768;
    std::uint8_t framesPerSecond = 20;
    Color background = rgb(0xFFFFFF);
};

class Movie {
public:
    explicit Movie(const MovieHeader& header);

    // Character ids are handed out in order; 0 is never used.
    std::uint16_t nextId() { return nextId_++; }
    void add(Tag tag) { tags_.push_back(std::move(tag)); }
    void showFrame() { tags_.push_back(showFrameTag()); }

    // The file's bytes. Throws std::runtime_error when compression fails.
    Bytes bytes(Compression compression) const;

private:
    MovieHeader header_;
    std::uint16_t nextId_ = 1;
    std::vector<Tag> tags_;
};

// A movie clip: its own timeline of control tags (placements, scripts, frames).
Tag defineSpriteTag(std::uint16_t id, const std::vector<Tag>& controlTags);

} // namespace swfgen
