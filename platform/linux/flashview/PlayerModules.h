#pragma once
// The player's WebAssembly modules, and the one the web engine will most
// likely take. The player comes with one module per set of engine features
// (one built for the engine's newer instructions, one without them) and
// picks one by the features the engine has, after its own scripts have run.
// Which features a module was built for is recorded in its
// "target_features" section; the web engine this application runs on has
// them all, so the module built for the most of them is the likeliest. The
// page compiles that one before the player asks on a launch that has nothing
// remembered yet; a wrong guess only costs that compilation.

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace platform::linux_flashview {

struct PlayerModule {
    std::string fileName; // within the player's folder
    std::vector<std::string> features; // the ones it was built to use
};

// The features of the WebAssembly module in FILE from its "target_features"
// section: empty when it has none, none when FILE is no WebAssembly module
// (or is cut short).
std::optional<std::vector<std::string>> wasmTargetFeatures(const std::filesystem::path& file);

// The modules in FOLDER ("*.wasm"), by file name.
std::vector<PlayerModule> playerModulesIn(const std::filesystem::path& folder);

// The module built for the most features; none when there is none, or two
// share the most.
std::optional<std::string> likeliestPlayerModule(std::span<const PlayerModule> modules);

} // namespace platform::linux_flashview
