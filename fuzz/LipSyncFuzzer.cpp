// The lip-sync reader on arbitrary file contents, and the lip-sync folder
// lookup on arbitrary names.
#include "bridge/LipSync.h"
#include "platform/Bundle.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

// A bundle with lip-sync files in and below its lip-sync folder, and one
// beside the folder that no name may reach.
class FuzzBundle {
public:
    FuzzBundle()
    {
        char pattern[] = "/tmp/gg-lipsync-fuzz-XXXXXX";
        if (!mkdtemp(pattern))
            std::abort();
        root = pattern;
        folder = root / "Contents" / "Resources" / "LipSync";
        fs::create_directories(folder / "sub");
        for (const fs::path& file :
            {folder / "a.LIP", folder / "sub" / "b.LIP", folder.parent_path() / "outside.LIP"}) {
            std::FILE* made = std::fopen(file.c_str(), "w");
            if (!made)
                std::abort();
            std::fclose(made);
        }
        folder = fs::canonical(folder);
    }
    ~FuzzBundle() { fs::remove_all(root); }
    FuzzBundle(const FuzzBundle&) = delete;
    FuzzBundle& operator=(const FuzzBundle&) = delete;

    fs::path root;
    fs::path folder;
};

void checkText(const std::string& text, std::size_t count)
{
    if (text.size() != std::min<std::size_t>(count, bridge::kLipSyncTextCapacity))
        std::abort();
    for (char c : text)
        if (c < '0' || static_cast<unsigned char>(c) > 127)
            std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    platform::Bytes contents(data, data + size);
    std::size_t count = (size > 16 ? data[16] : 0) | (size > 17 ? std::size_t(data[17]) << 8 : 0);
    checkText(bridge::lipSyncTextFromContents(contents), count);

    // The same bytes as a name: whatever it finds lies in the lip-sync folder.
    static const FuzzBundle files;
    platform::DirectoryBundle bundle(files.root.string());
    std::string name(reinterpret_cast<const char*>(data), size);
    if (auto path = bundle.pathForResourceOfTypeInDirectory(name, "LIP", "LipSync")) {
        if (fs::canonical(fs::path(*path)).parent_path() != files.folder)
            std::abort();
    }
    return 0;
}
