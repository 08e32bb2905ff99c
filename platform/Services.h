#pragma once
// The platform's services as this process has them. A backend (the Linux
// desktop, or a test double) installs its implementations; the logic reaches
// them through the accessors of each interface and never knows which
// platform it runs on.

namespace platform {

class AudioSystem;
class Application;
class Bundle;
class FlashPlayer;
class NotificationCenter;
class Notices;
class Screen;
class SoundSystem;
class SystemLog;
class SystemServices;
class URLLoader;
class Workspace;

struct Services {
    SystemLog* log = nullptr;
    Bundle* mainBundle = nullptr;
    URLLoader* urlLoader = nullptr;
    Application* application = nullptr;
    NotificationCenter* notificationCenter = nullptr;
    Screen* mainScreen = nullptr;
    SystemServices* system = nullptr;
    Workspace* workspace = nullptr;
    FlashPlayer* flashPlayer = nullptr;
    SoundSystem* sound = nullptr;
    AudioSystem* audio = nullptr;
    Notices* notices = nullptr;
};

// The installed services. Using a service that is not installed aborts with
// a message naming it.
Services& services();

// Installs SERVICES for the lifetime of this object and puts back the ones
// before it afterwards.
class ScopedServices {
public:
    explicit ScopedServices(const Services& installed);
    ~ScopedServices();
    ScopedServices(const ScopedServices&) = delete;
    ScopedServices& operator=(const ScopedServices&) = delete;

private:
    Services m_previous;
};

// Aborts with a message when SERVICE is not installed; returns it.
template<typename T>
T& required(T* service, const char* name);
[[noreturn]] void missingService(const char* name);

template<typename T>
T& required(T* service, const char* name)
{
    if (!service)
        missingService(name);
    return *service;
}

class Bundle& mainBundle();

} // namespace platform
