#pragma once
// The default notification centre: observers by name, with or without an object.

#include <functional>
#include <string>
#include <vector>

namespace platform {

struct Notification {
    std::string name;
    const void* object = nullptr;
};

using NotificationHandler = std::function<void(const Notification&)>;

class NotificationCenter {
public:
    static NotificationCenter& defaultCenter();

    virtual ~NotificationCenter() = default;
    // OBJECT none: notifications of that name from any object.
    virtual void addObserverSelectorNameObject(const void* observer, NotificationHandler selector,
        const std::string& name, const void* object)
        = 0;
    virtual void removeObserverNameObject(const void* observer, const std::string& name, const void* object) = 0;
    virtual void postNotificationNameObject(const std::string& name, const void* object) = 0;
};

// A notification centre of this process, with no system behind it.
class LocalNotificationCenter : public NotificationCenter {
public:
    void addObserverSelectorNameObject(const void* observer, NotificationHandler selector, const std::string& name,
        const void* object) override;
    void removeObserverNameObject(const void* observer, const std::string& name, const void* object) override;
    void postNotificationNameObject(const std::string& name, const void* object) override;

private:
    struct Entry {
        const void* observer;
        NotificationHandler selector;
        std::string name;
        const void* object;
    };
    std::vector<Entry> m_entries;
};

} // namespace platform
