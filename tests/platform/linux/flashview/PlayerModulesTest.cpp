/*
 * Builds small WebAssembly modules byte by byte, writes them to a temporary folder and checks
 * which target features are read back and which module is picked as the likeliest. The append
 * helpers nest: numbers and texts make up sections, and sections make up a module. The tests then
 * damage such modules or put several side by side, so what they expect rests on the helpers' byte
 * layout being right.
 */
#include "platform/linux/flashview/PlayerModules.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

using namespace platform::linux_desktop;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Unsigned LEB128, the way WebAssembly writes sizes and counts: seven bits a byte, lowest first,
// with the high bit set while more follow. 300 becomes ac 02. The loop tests at its end so that 0
// still writes one byte.
void appendNumber(Bytes& out, std::uint32_t value)
{
    do {
        std::uint8_t b = value & 0x7f;
        value >>= 7;
        out.push_back(value ? b | 0x80 : b);
    } while (value);
}

void appendText(Bytes& out, const std::string& text)
{
    appendNumber(out, std::uint32_t(text.size()));
    out.insert(out.end(), text.begin(), text.end());
}

// The size ahead of the content lets a reader step over a section it does not know; the tests for
// damaged files make this size disagree with the bytes that follow.
void appendSection(Bytes& out, std::uint8_t id, const Bytes& content)
{
    out.push_back(id);
    appendNumber(out, std::uint32_t(content.size()));
    out.insert(out.end(), content.begin(), content.end());
}

// A custom section has id 0 and starts with its name. The payload has no length of its own: it is
// whatever the section's size leaves after the name.
Bytes customSection(const std::string& name, const Bytes& payload)
{
    Bytes content;
    appendText(content, name);
    content.insert(content.end(), payload.begin(), payload.end());
    Bytes section;
    appendSection(section, 0, content);
    return section;
}

// A "target_features" section of (prefix, name) entries.
Bytes featuresSection(const std::vector<std::pair<char, std::string>>& entries)
{
    Bytes payload;
    appendNumber(payload, std::uint32_t(entries.size()));
    for (const auto& [prefix, name] : entries) {
        payload.push_back(std::uint8_t(prefix));
        appendText(payload, name);
    }
    return customSection("target_features", payload);
}

// A module as the toolchain lays it out: its code first (a type section and
// a code section of some length, never read), then names, then features.
Bytes module(const Bytes& features, std::size_t codeLength = 300)
{
    // The magic "\0asm", then version 1 as four little-endian bytes.
    Bytes out = {0, 'a', 's', 'm', 1, 0, 0, 0};
    appendSection(out, 1, {1, 0x60, 0, 0});
    // Filler, not valid code; only its length matters. 300 needs a two-byte size and the 70000 of
    // one case a three-byte one.
    appendSection(out, 10, Bytes(codeLength, 0x0b));
    Bytes names;
    appendText(names, "player");
    const Bytes nameSection = customSection("name", names);
    out.insert(out.end(), nameSection.begin(), nameSection.end());
    // Empty features add nothing here, so module({}) is a module without a features section, not
    // one with an empty list.
    out.insert(out.end(), features.begin(), features.end());
    return out;
}

class PlayerModulesTest : public testing::Test {
protected:
    // Writing a name again replaces the file's content. The stream closes on return, so the caller
    // reads a complete file.
    std::filesystem::path write(const std::string& name, const Bytes& bytes)
    {
        std::ofstream out(folder / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return folder / name;
    }

    const test_support::TempFolder scratch {"gg-player-modules"};
    // Must stay below scratch: members are initialised in the order of their declaration, and this
    // one reads scratch.
    const std::filesystem::path folder = scratch.path();
};

// Four features in use and one marked '-', which must not count; kPlain has one in use and marks
// simd128 '-'.
const Bytes kRich = featuresSection(
    {{'+', "bulk-memory"}, {'+', "nontrapping-fptoint"}, {'+', "simd128"}, {'+', "sign-ext"}, {'-', "atomics"}});
const Bytes kPlain = featuresSection({{'+', "sign-ext"}, {'-', "simd128"}});

} // namespace

// Keeps two outcomes apart: a sound module without a features section gives an empty list, while a
// file that cannot be read as a module gives nullopt.
TEST_F(PlayerModulesTest, AModulesFeaturesAreTheOnesItUsesOrNeeds)
{
    using Features = std::optional<std::vector<std::string>>;
    Bytes cut = module(kRich);
    // Leaves "ato" of the last name, "atomics", whose length still says 7.
    cut.resize(cut.size() - 4);
    Bytes overlong = module({});
    // Declares 10 content bytes, of which 7 are left after the resize.
    appendSection(overlong, 11, Bytes(10, 0));
    overlong.resize(overlong.size() - 3); // the last section says it is longer than the file
    Bytes notWasm = module(kRich);
    notWasm[1] = 'A';
    struct Case {
        const char* what;
        Bytes bytes;
        Features features;
    };
    const Case cases[] = {
        {"built for several", module(kRich),
            std::vector<std::string> {"bulk-memory", "nontrapping-fptoint", "simd128", "sign-ext"}},
        {"the older '=' for a needed one", module(featuresSection({{'=', "mutable-globals"}})),
            std::vector<std::string> {"mutable-globals"}},
        {"a long code section before them", module(kPlain, 70000), std::vector<std::string> {"sign-ext"}},
        {"no features section", module({}), std::vector<std::string> {}},
        {"cut short in its features", cut, std::nullopt},
        {"a section longer than the file", overlong, std::nullopt},
        {"not a WebAssembly module", notWasm, std::nullopt},
        {"an empty file", {}, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(wasmTargetFeatures(write("module.wasm", c.bytes)), c.features) << c.what;
    EXPECT_EQ(wasmTargetFeatures(folder / "absent.wasm"), std::nullopt);
}

TEST_F(PlayerModulesTest, TheLikeliestModuleIsTheOneBuiltForTheMostFeatures)
{
    write("72a20ef1c0b8ceb37720.wasm", module(kPlain));
    write("826bb0938097485a2c9d.wasm", module(kRich));
    write("broken.wasm", {1, 2, 3});
    // Holds the bytes of a valid module, so only its .js name can keep it out; broken.wasm has the
    // right name but no module in it. That leaves the two that are counted.
    write("core.ruffle.c80159b526e567babaf5.js", module(kRich));
    auto modules = playerModulesIn(folder);
    ASSERT_EQ(modules.size(), 2u);
    // Directory iteration has no set order, so the list must be put in order for this to hold.
    EXPECT_EQ(modules[0].fileName, "72a20ef1c0b8ceb37720.wasm");
    EXPECT_EQ(likeliestPlayerModule(modules), "826bb0938097485a2c9d.wasm");

    // A single module is the one; two alike, or none, leave the player to choose.
    EXPECT_EQ(likeliestPlayerModule(std::span(modules).first(1)), "72a20ef1c0b8ceb37720.wasm");
    // Now two modules have four features each, and a tie gives no answer rather than the first of
    // them.
    write("a-twin.wasm", module(kRich));
    EXPECT_EQ(likeliestPlayerModule(playerModulesIn(folder)), std::nullopt);
    EXPECT_EQ(likeliestPlayerModule({}), std::nullopt);
    EXPECT_TRUE(playerModulesIn(folder / "absent").empty());
}
