/*
 * Searches the strings of compiled movie scripts and stops at the first one the caller's test
 * accepts. For action lists it steps from action to action and looks inside constant pools and
 * pushes; for an ABC file it must step over the number pools, whose entries vary in size, to reach
 * the strings. Results are views, not copies, so the script's bytes must outlive them.
 */
#include "platform/linux/flashview/ScriptStrings.h"

#include "platform/linux/flashview/SwfRecordReader.h"

namespace platform::linux_flashview {

namespace {

constexpr std::uint8_t kConstantPool = 0x88;
constexpr std::uint8_t kPush = 0x96;

std::optional<std::string_view> firstConstant(SwfRecordReader& pool, const StringTest& test)
{
    for (unsigned count = pool.u16(); count > 0 && !pool.failed(); --count) {
        std::string_view constant = pool.string();
        if (!pool.failed() && test(constant))
            return constant;
    }
    return std::nullopt;
}

// Pushed values by type: their sizes past the type byte (0: a string, -1:
// a type the player does not know, which ends the push).
int pushedValueSize(std::uint8_t type)
{
    constexpr int kSizes[] = {0, 4, 0, 0, 1, 1, 8, 4, 1, 2};
    if (type == 0)
        return 0;
    // Type 6, a double, gives 8; type 10 lies past the table and gives -1. Types 8 and 9 are
    // indexes into the constant pool, whose strings are tested where the pool is defined, so they
    // are only skipped.
    return type < std::size(kSizes) ? kSizes[type] : -1;
}

std::optional<std::string_view> firstPushedString(SwfRecordReader& push, const StringTest& test)
{
    while (!push.atEnd() && !push.failed()) {
        std::uint8_t type = push.u8();
        if (type == 0) {
            std::string_view pushed = push.string();
            if (!push.failed() && test(pushed))
                return pushed;
            continue;
        }
        int size = pushedValueSize(type);
        // Without a size the next type byte cannot be found.
        if (size < 0)
            break;
        push.skip(std::size_t(size));
    }
    return std::nullopt;
}

} // namespace

std::optional<std::string_view> firstActionString(std::span<const std::uint8_t> actions, const StringTest& test)
{
    SwfRecordReader list(actions);
    while (!list.atEnd()) {
        std::uint8_t code = list.u8();
        if (code < 0x80)
            continue; // no payload
        std::uint16_t length = list.u16();
        std::span<const std::uint8_t> payload = list.bytes(length);
        if (list.failed())
            break;
        // A reader of this payload alone: damage inside one action ends the search of that action,
        // and the walk goes on at the next.
        SwfRecordReader fields(payload);
        std::optional<std::string_view> found;
        if (code == kConstantPool)
            found = firstConstant(fields, test);
        else if (code == kPush)
            found = firstPushedString(fields, test);
        if (found)
            return found;
    }
    return std::nullopt;
}

Result<std::optional<std::string_view>> firstAbcString(std::span<const std::uint8_t> abc, const StringTest& test)
{
    SwfRecordReader file(abc);
    file.skip(4); // minor and major version
    // The integer, unsigned and double pools come first; each counts one
    // more than it holds.
    for (int pool = 0; pool < 2; ++pool)
        for (std::uint32_t count = file.u30(); count > 1 && !file.failed(); --count)
            file.u30();
    // Doubles have a fixed 8 bytes, so the pool is skipped in one step: a count of 3 means two
    // entries, 16 bytes. Counts of 0 and 1 both mean an empty pool.
    if (std::uint32_t count = file.u30(); count > 1)
        file.skip(std::size_t(count - 1) * 8);
    for (std::uint32_t count = file.u30(); count > 1 && !file.failed(); --count) {
        std::uint32_t length = file.u30();
        std::span<const std::uint8_t> text = file.bytes(length);
        if (file.failed())
            break;
        std::string_view name(reinterpret_cast<const char*>(text.data()), text.size());
        if (test(name))
            return std::optional<std::string_view>(name);
    }
    // Reached only when no string was accepted: a match returns earlier, whatever state the rest
    // of the pool is in.
    if (file.failed())
        return Failure {"its string pool runs past the file"};
    return std::optional<std::string_view>();
}

} // namespace platform::linux_flashview
