#pragma once
// One instance per user where the session bus cannot tell: a lock on a file
// in the user's runtime folder, held for the process's life. Without a
// session bus GApplication lets every launch run on its own, and two of them
// would share the recording file, which the second's recording removes.

#include "platform/Result.h"

#include <string>

namespace platform::linux_desktop {

class InstanceLock {
public:
    // FOLDER/NAME.lock, locked for this process; a failure when another
    // process holds it (a running instance) or it cannot be made.
    static Result<InstanceLock> acquire(const std::string& folder, const std::string& name);

    // Where the application's lock lives: $XDG_RUNTIME_DIR (GLib's user
    // runtime folder, the cache folder without it).
    static std::string userFolder();

    InstanceLock(InstanceLock&& other) noexcept : m_fd(other.m_fd) { other.m_fd = -1; }
    InstanceLock& operator=(InstanceLock&&) = delete;
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;
    // Lets go of the lock (the system does at the process's end as well).
    ~InstanceLock();

private:
    explicit InstanceLock(int fd) : m_fd(fd) { }

    int m_fd;
};

} // namespace platform::linux_desktop
