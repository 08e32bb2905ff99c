#pragma once
// A file of the player's folder opened for the web engine to read as it asks
// for it: the response holds no body of its own, however many loads of the
// player's module (some 14 MB) run at once.

#include "platform/Result.h"

#include <gio/gio.h>

#include <cstdint>
#include <memory>
#include <string>

namespace platform::linux_flashview {

struct PlayerFileStream {
    struct Unref {
        void operator()(GInputStream* object) const { g_object_unref(object); }
    };
    std::unique_ptr<GInputStream, Unref> stream;
    // The length at the opening.
    std::uint64_t length = 0;
};

// The file at PATH in the player's FOLDER, or a failure that names the file
// that is not there (PATH itself when it would lie outside the folder).
// Regular files only: a FIFO or a device fails at once, never blocking.
Result<PlayerFileStream> openPlayerFileStream(const std::string& folder, const std::string& path);

} // namespace platform::linux_flashview
