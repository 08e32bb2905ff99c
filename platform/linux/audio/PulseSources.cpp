/*
 * Looks up one audio source and blocks until the server answers. Each lookup keeps a Query on its
 * own stack and sends the request under the connection's lock; the callback fills the Query on the
 * event thread, then wakes the waiting finish().
 */
#include "platform/linux/audio/PulseSources.h"

namespace platform::linux_audio {

namespace {

struct Query {
    PulseConnection* connection;
    SourceInfo info;
    bool found = false;
};

void infoArrived(pa_context*, const pa_source_info* source, int eol, void* userdata)
{
    auto* query = static_cast<Query*>(userdata);
    // Zero comes with the source's data, a positive value ends the list and a negative one reports
    // failure; the last two wake the waiter.
    if (eol == 0 && source) {
        query->info = {source->index, source->name ? source->name : "",
            {source->sample_spec.rate, source->sample_spec.channels}};
        query->found = true;
    }
    if (eol != 0)
        query->connection->signal();
}

bool finish(PulseConnection& connection, Query& query, pa_operation* operation, SourceInfo* info)
{
    // On false, the caller's info is left untouched.
    if (!connection.await(operation) || !query.found)
        return false;
    *info = query.info;
    return true;
}

} // namespace

bool querySourceByName(PulseConnection& connection, const std::string& name, SourceInfo* info)
{
    Query query {&connection, {}};
    PulseConnection::Lock lock(connection);
    return finish(connection, query,
        pa_context_get_source_info_by_name(connection.context(), name.c_str(), infoArrived, &query), info);
}

bool querySourceByIndex(PulseConnection& connection, std::uint32_t index, SourceInfo* info)
{
    Query query {&connection, {}};
    PulseConnection::Lock lock(connection);
    return finish(connection, query,
        pa_context_get_source_info_by_index(connection.context(), index, infoArrived, &query), info);
}

} // namespace platform::linux_audio
