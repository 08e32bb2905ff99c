// The canvas reader on arbitrary files: it reads movies from a course's
// container, which come from outside. Whatever the bytes, it reads nothing
// past them, ends, and says why when they are no movie.
#include "platform/linux/flashview/CanvasDrawing.h"

#include <cstdint>
#include <cstdlib>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::span<const std::uint8_t> movie(data, size);
    auto finding = platform::linux_flashview::whatCanvasCannotDraw(movie);
    bool hasSignature
        = size >= 3 && (data[0] == 'F' || data[0] == 'C' || data[0] == 'Z') && data[1] == 'W' && data[2] == 'S';
    if (!hasSignature && finding != "not a movie")
        std::abort();
    if (finding && finding->empty())
        std::abort();
    return 0;
}
