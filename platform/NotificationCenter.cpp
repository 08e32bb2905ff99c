/*
 * Keeps registrations in a list, in the order they were added, and calls the matching handlers one
 * after another before the post returns. Registering twice makes two entries, so the handler runs
 * twice.
 */
#include "platform/NotificationCenter.h"

#include <algorithm>

namespace platform {

void LocalNotificationCenter::addObserverSelectorNameObject(const void* observer, NotificationHandler selector,
    const std::string& name, const void* object)
{
    m_entries.push_back({observer, std::move(selector), name, object});
}

void LocalNotificationCenter::removeObserverNameObject(const void* observer, const std::string& name,
    const void* object)
{
    std::erase_if(m_entries, [&](const Entry& entry) {
        // An empty name or a null object acts as a wildcard, so passing both drops every entry of
        // this observer.
        return entry.observer == observer && (name.empty() || entry.name == name)
            && (object == nullptr || entry.object == object);
    });
}

void LocalNotificationCenter::postNotificationNameObject(const std::string& name, const void* object)
{
    Notification notification {name, object};
    // Handlers may add or remove observers: deliver to a snapshot.
    std::vector<NotificationHandler> handlers;
    for (const Entry& entry : m_entries) {
        // A post without an object reaches only entries registered without one.
        if (entry.name == name && (entry.object == nullptr || entry.object == object))
            handlers.push_back(entry.selector);
    }
    for (const NotificationHandler& handler : handlers)
        handler(notification);
}

} // namespace platform
