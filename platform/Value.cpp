/*
 * Turns a value into text by testing which alternative it holds before reading it, so the std::get
 * behind each accessor cannot throw; null is what remains.
 */
#include "platform/Value.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace platform {

std::string Value::description() const
{
    if (isString())
        return string();
    if (isBool())
        return boolean() ? "1" : "0";
    if (isNumber()) {
        double n = number();
        // NaN equals nothing, itself included, so the read-back comparison below could never
        // accept it.
        if (std::isnan(n))
            return "nan";
        if (std::isinf(n))
            return n < 0 ? "-inf" : "inf";
        char text[32];
        std::snprintf(text, sizeof text, "%.17g", n);
        // Prefer the shortest text that reads back as the same number.
        for (int precision = 1; precision <= 17; ++precision) {
            char shorter[32];
            std::snprintf(shorter, sizeof shorter, "%.*g", precision, n);
            if (std::strtod(shorter, nullptr) == n)
                return shorter;
        }
        return text;
    }
    return "(null)";
}

} // namespace platform
