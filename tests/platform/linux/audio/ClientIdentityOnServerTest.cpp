// The sound server knows the application's connection by the application's
// name, id and icon (what the sound settings and the microphone indicator show).

#include "PulseTestServer.h"

#include "platform/linux/audio/PulseConnection.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

using platform::linux_audio::PulseConnection;

struct ClientQuery {
    PulseConnection* connection = nullptr;
    std::map<std::string, std::string> properties;
};

// Runs for the client's entry and again with eol set to end the list, so the entry is only read
// while eol is 0. A property the server lacks stays out of the map, and the comparison in the test
// then fails.
void clientInfo(pa_context*, const pa_client_info* info, int eol, void* data)
{
    auto* query = static_cast<ClientQuery*>(data);
    if (!eol && info) {
        for (const char* key : {PA_PROP_APPLICATION_NAME, PA_PROP_APPLICATION_ID, PA_PROP_APPLICATION_ICON_NAME}) {
            if (const char* value = pa_proplist_gets(info->proplist, key))
                query->properties[key] = value;
        }
    }
    // Signalled on each run, to wake the thread waiting in await.
    query->connection->signal();
}

TEST(ClientIdentityOnServer, TheServerSeesTheApplicationsNameIdAndIcon)
{
    REQUIRE_PULSE_SERVER();
    auto connected = PulseConnection::connect();
    ASSERT_TRUE(connected) << connected.failure().reason;
    const std::unique_ptr<PulseConnection> connection = std::move(connected).value();
    ClientQuery query {connection.get(), {}};
    {
        // Held while the context is used and the reply is awaited; query must live that long,
        // since the callback writes to it.
        PulseConnection::Lock lock(*connection);
        // The connection's own index, so the server describes this very client.
        std::uint32_t self = pa_context_get_index(connection->context());
        ASSERT_TRUE(connection->await(pa_context_get_client_info(connection->context(), self, clientInfo, &query)));
    }
    const std::map<std::string, std::string> expected = {
        {PA_PROP_APPLICATION_NAME, GG_APP_NAME},
        {PA_PROP_APPLICATION_ID, GG_APP_ID},
        {PA_PROP_APPLICATION_ICON_NAME, GG_APP_ID},
    };
    EXPECT_EQ(query.properties, expected);
}

} // namespace
