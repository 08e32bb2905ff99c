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

bool readCapabilities(Capabilities& caps) { return ::syscall(SYS_capget, &caps.header, caps.data) == 0; }

bool applyCapabilities(Capabilities& caps) { return ::syscall(SYS_capset, &caps.header, caps.data) == 0; }

// Both capabilities lie in the first word of the sets.
constexpr unsigned kOverrides = (1U << CAP_DAC_OVERRIDE) | (1U << CAP_DAC_READ_SEARCH);

} // namespace

WithoutFileAccessOverride::WithoutFileAccessOverride()
{
    Capabilities caps;
    if (!readCapabilities(caps))
        throw std::runtime_error("cannot read the thread's capabilities");
    if ((caps.data[0].effective & kOverrides) == 0)
        return;
    caps.data[0].effective &= ~kOverrides;
    if (!applyCapabilities(caps))
        throw std::runtime_error("cannot lower the thread's capabilities");
    m_lowered = true;
}

WithoutFileAccessOverride::~WithoutFileAccessOverride()
{
    if (!m_lowered)
        return;
    Capabilities caps;
    // A failure leaves the thread with the lower set: nothing else to do here.
    if (readCapabilities(caps)) {
        caps.data[0].effective |= kOverrides & caps.data[0].permitted;
        applyCapabilities(caps);
    }
}

} // namespace test_support
