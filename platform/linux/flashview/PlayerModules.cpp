/*
 * Finds the WebAssembly modules in a folder, reads from each the features it was built for, and
 * picks the one with the most. wasmTargetFeatures walks a module's sections through Reader, which
 * counts its own position and refuses to pass its limit, so a section that claims more bytes than
 * the file has ends the walk with no value. playerModulesIn leaves such files out, and
 * likeliestPlayerModule compares only how many features each module has, not which.
 */
#include "platform/linux/flashview/PlayerModules.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <system_error>

namespace platform::linux_flashview {

namespace {

constexpr char kMagic[8] = {'\0', 'a', 's', 'm', 1, 0, 0, 0};
constexpr std::uint8_t kCustomSection = 0;
constexpr std::string_view kFeaturesSection = "target_features";
// A feature the module uses ('+') or needs ('=', the older spelling);
// '-' marks one it must not be given.
constexpr char kUsed = '+';
constexpr char kRequired = '=';

// Reads what the file holds in order, never past LIMIT bytes from the start.
class Reader {
public:
    // The position counts from where the stream stands at construction, not from the start of the
    // file. It never exceeds the limit, and the subtractions m_limit - m_position rely on that.
    Reader(std::istream& in, std::uint64_t limit) : m_in(in), m_limit(limit) { }

    std::uint64_t position() const { return m_position; }
    bool atEnd() const { return m_position >= m_limit; }

    std::optional<std::uint8_t> byte()
    {
        if (atEnd())
            return std::nullopt;
        const int c = m_in.get();
        if (c == std::char_traits<char>::eof())
            return std::nullopt;
        ++m_position;
        return std::uint8_t(c);
    }

    // An unsigned LEB128 number of at most 32 bits.
    std::optional<std::uint32_t> number()
    {
        std::uint32_t value = 0;
        // Seven bits per byte, lowest first, the high bit saying that more follow: 0x80 0x01 is 0
        // + (1 << 7) = 128. Five bytes reach shift 28; if the fifth still announces another, there
        // is no number.
        for (int shift = 0; shift < 35; shift += 7) {
            auto b = byte();
            if (!b)
                return std::nullopt;
            value |= std::uint32_t(*b & 0x7f) << shift;
            if (!(*b & 0x80))
                return value;
        }
        return std::nullopt;
    }

    std::optional<std::string> text()
    {
        auto length = number();
        // Checked before the string is made, so a corrupt length cannot ask for more memory than
        // the file has bytes left.
        if (!length || *length > m_limit - m_position)
            return std::nullopt;
        std::string value(*length, '\0');
        if (!m_in.read(value.data(), std::streamsize(value.size())))
            return std::nullopt;
        m_position += *length;
        return value;
    }

    bool skip(std::uint64_t length)
    {
        // Seeking beyond the end of a file need not fail, so the comparison with the limit is what
        // reveals a section cut short.
        if (length > m_limit - m_position || !m_in.seekg(std::streamoff(length), std::ios::cur))
            return false;
        m_position += length;
        return true;
    }

private:
    std::istream& m_in;
    std::uint64_t m_limit;
    std::uint64_t m_position = 0;
};

std::optional<std::vector<std::string>> readFeatures(Reader& in)
{
    auto count = in.number();
    if (!count)
        return std::nullopt;
    std::vector<std::string> features;
    for (std::uint32_t i = 0; i < *count; ++i) {
        auto prefix = in.byte();
        auto name = in.text();
        if (!prefix || !name)
            return std::nullopt;
        if (*prefix == kUsed || *prefix == kRequired)
            features.push_back(std::move(*name));
    }
    return features;
}

} // namespace

std::optional<std::vector<std::string>> wasmTargetFeatures(const std::filesystem::path& file)
{
    std::error_code error;
    const std::uint64_t length = std::filesystem::file_size(file, error);
    std::ifstream stream(file, std::ios::binary);
    if (error || !stream)
        return std::nullopt;
    char magic[sizeof kMagic];
    if (!stream.read(magic, sizeof magic) || !std::equal(magic, magic + sizeof magic, kMagic))
        return std::nullopt;
    // The magic was read in full, so the length is at least its size and the subtraction does not
    // wrap.
    Reader in(stream, length - sizeof magic);
    // The sections' headers only: the rest of each is skipped unread.
    while (!in.atEnd()) {
        auto id = in.byte();
        auto size = in.number();
        if (!id || !size)
            return std::nullopt;
        const std::uint64_t end = in.position() + *size;
        if (*id == kCustomSection) {
            auto name = in.text();
            // A corrupt name can run beyond its section into the next. Without this test, end -
            // in.position() below would wrap to a huge number.
            if (!name || in.position() > end)
                return std::nullopt;
            if (*name == kFeaturesSection) {
                auto features = readFeatures(in);
                if (!features || in.position() > end)
                    return std::nullopt;
                return features;
            }
        }
        if (!in.skip(end - in.position()))
            return std::nullopt;
    }
    return std::vector<std::string> {};
}

std::vector<PlayerModule> playerModulesIn(const std::filesystem::path& folder)
{
    std::vector<PlayerModule> modules;
    std::error_code error;
    // Stepped with an error code: a folder that cannot be read gives no modules, never an exception.
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        std::error_code typeError;
        // The type is tested before the file is opened, since opening a FIFO for reading would
        // wait for a writer.
        if (entry->path().extension() != ".wasm" || !entry->is_regular_file(typeError))
            continue;
        if (auto features = wasmTargetFeatures(entry->path()))
            modules.push_back({entry->path().filename().string(), std::move(*features)});
    }
    std::sort(modules.begin(), modules.end(),
        [](const PlayerModule& a, const PlayerModule& b) { return a.fileName < b.fileName; });
    return modules;
}

std::optional<std::string> likeliestPlayerModule(std::span<const PlayerModule> modules)
{
    const PlayerModule* best = nullptr;
    bool shared = false;
    for (const PlayerModule& module : modules) {
        // A higher count clears an earlier tie: counts of 5, 5, 7 give the module with 7, while 3,
        // 5, 5 give none. A lone module is chosen even if it has no features.
        if (!best || module.features.size() > best->features.size()) {
            best = &module;
            shared = false;
        } else if (module.features.size() == best->features.size()) {
            shared = true;
        }
    }
    if (!best || shared)
        return std::nullopt;
    return best->fileName;
}

} // namespace platform::linux_flashview
