/*
 * Turns the outcome of loading the container index into one sentence for the log, or into nothing
 * when there is no fault to report. A failed load is worded from the load outcome and the file's
 * shape. After a successful load the index bytes themselves are judged by readIndex, and its
 * verdict is worded with the entry counts.
 */
#include "content/ContainerDiagnosis.h"

#include "content/IndexPlausibility.h"

namespace content {

namespace {

std::string loadFault(IndexLoad load, const ContainerShape& shape)
{
    const std::string size = std::to_string(shape.fileSize) + " bytes";
    const std::string announced = std::to_string(shape.announcedIndexLength);
    switch (load) {
    case IndexLoad::Loaded:
        break;
    case IndexLoad::NoContainer:
        return "missing";
    case IndexLoad::Unreadable:
        return "cannot be opened for reading";
    // A 300-byte file gives "is 300 bytes, shorter than its 317-byte trailer and the smallest
    // index".
    case IndexLoad::TooShort:
        return "is " + size + ", shorter than its " + std::to_string(kTrailerLength)
            + "-byte trailer and the smallest index";
    case IndexLoad::BadIndexLength:
        return "announces an index of " + announced + " bytes, outside " + std::to_string(kMinIndexLength) + " to "
            + std::to_string(kMaxIndexLength);
    case IndexLoad::IndexOutsideFile:
        return "is " + size + ", too short for the " + announced + "-byte index its trailer announces";
    case IndexLoad::ShortRead:
        return "could not be read: the index came up short";
    }
    // The failures have all returned above, so only Loaded gets here, and diagnoseContainer does
    // not call this for it.
    return describe(load);
}

std::optional<std::string> indexFault(const ContainerShape& shape, const std::uint8_t* headerData,
    std::int32_t headerSz)
{
    // The length is cast to unsigned, so a negative headerSz would become huge; the caller gets
    // here only after a successful load.
    const IndexReading reading = readIndex(headerData, std::size_t(headerSz), shape.fileSize);
    switch (reading.verdict) {
    case IndexVerdict::Plausible:
        return std::nullopt;
    case IndexVerdict::EntriesOutsideFile:
        return std::string(describe(reading.verdict)) + " (" + std::to_string(reading.outside) + " of "
            + std::to_string(reading.entries.size()) + " entries outside the file)";
    case IndexVerdict::DoesNotDecrypt:
        return std::string(describe(reading.verdict)) + " (no entry that a request can reach lies inside the file)";
    }
    return std::nullopt;
}

} // namespace

std::optional<std::string> diagnoseContainer(IndexLoad load, const ContainerShape& shape,
    const std::optional<std::string>& path, const std::string& expectedAt,
    const std::uint8_t (&headerData)[kIndexBufferLength], std::int32_t headerSz)
{
    // Without a path the message still names the place that was searched.
    const std::string where = "content container " + (path ? *path : expectedAt);
    if (load != IndexLoad::Loaded)
        return where + " " + loadFault(load, shape) + ": no movie can be streamed from it";
    if (std::optional<std::string> fault = indexFault(shape, headerData, headerSz))
        return where + ": " + *fault;
    return std::nullopt;
}

} // namespace content
