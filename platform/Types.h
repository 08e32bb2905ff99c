#pragma once
// Basic value types shared by the logic and the platform layer.

#include <cstdint>
#include <vector>

namespace platform {

// One-byte flags, as the delegate's fields are declared.
using BOOL = signed char;
constexpr BOOL YES = 1;
constexpr BOOL NO = 0;

using Bytes = std::vector<std::uint8_t>;

// Status codes of the system services: 0 is success.
using OSStatus = std::int32_t;
using OSErr = std::int16_t;
using OSType = std::uint32_t;

constexpr OSType fourCharCode(const char (&code)[5])
{
    return (OSType(std::uint8_t(code[0])) << 24) | (OSType(std::uint8_t(code[1])) << 16)
        | (OSType(std::uint8_t(code[2])) << 8) | OSType(std::uint8_t(code[3]));
}

// Window geometry in 32-bit floats; the origin is the lower-left corner.
struct Point {
    float x = 0;
    float y = 0;
    bool operator==(const Point&) const = default;
};

struct Size {
    float width = 0;
    float height = 0;
    bool operator==(const Size&) const = default;
};

struct Rect {
    Point origin;
    Size size;
    bool operator==(const Rect&) const = default;
};

struct Color {
    float red = 0;
    float green = 0;
    float blue = 0;
    float alpha = 1;
    static constexpr Color blackColor() { return {0, 0, 0, 1}; }
    bool operator==(const Color&) const = default;
};

} // namespace platform
