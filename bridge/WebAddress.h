#pragma once
// Opening a web address that the movie names.

#include "platform/Value.h"

namespace bridge {

// Opens ADDRESS, as the text "%@" makes of it and with nothing added or
// escaped, in the user's default application for its scheme. Text that does
// not form a URL opens nothing; the outcome is not reported.
void openWebAddress(const platform::Value& address);

} // namespace bridge
