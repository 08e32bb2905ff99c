#include "tests/support/WithoutFileAccessOverride.h"

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <stdexcept>

namespace test_support {

namespace {

struct Capabilities {
    __user_cap_header_struct header {_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] {};
};

Capabilities current()
{
    Capabilities caps;
    if (::syscall(SYS_capget, &caps.header, caps.data) != 0)
        throw std::runtime_error("capget failed");
    return caps;
}

void apply(Capabilities caps)
{
    if (::syscall(SYS_capset, &caps.header, caps.data) != 0)
        throw std::runtime_error("capset failed");
}

// Both capabilities lie in the first word of the sets.
constexpr unsigned kOverrides = (1U << CAP_DAC_OVERRIDE) | (1U << CAP_DAC_READ_SEARCH);

} // namespace

WithoutFileAccessOverride::WithoutFileAccessOverride()
{
    Capabilities caps = current();
    if ((caps.data[0].effective & kOverrides) == 0)
        return;
    caps.data[0].effective &= ~kOverrides;
    apply(caps);
    m_lowered = true;
}

WithoutFileAccessOverride::~WithoutFileAccessOverride()
{
    if (!m_lowered)
        return;
    Capabilities caps = current();
    caps.data[0].effective |= kOverrides & caps.data[0].permitted;
    try {
        apply(caps);
    } catch (const std::exception&) {
        // Nothing to do in a destructor: the thread keeps the lower set.
    }
}

} // namespace test_support
