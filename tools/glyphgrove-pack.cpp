// glyphgrove-pack: builds, lists, checks and reads content containers.
#include "ContentKeyMaterial.h"
#include "tools/PackCommands.h"

#include <algorithm>
#include <csignal>
#include <exception>
#include <iostream>

int main(int argc, char** argv)
{
    // A closed pipe on standard output is a write error to report, not a
    // reason to die by signal.
    std::signal(SIGPIPE, SIG_IGN);
    pack::KeyMaterial defaults {};
    std::copy(std::begin(content_key_material::kKey), std::end(content_key_material::kKey), defaults.key.begin());
    std::copy(std::begin(content_key_material::kIV), std::end(content_key_material::kIV), defaults.iv.begin());
    try {
        return pack::runPackTool(std::vector<std::string>(argv + 1, argv + argc), defaults);
    } catch (const std::exception& error) {
        std::cerr << "glyphgrove-pack: " << error.what() << "\n";
        return pack::kBadInput;
    }
}
