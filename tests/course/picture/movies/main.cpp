// picture-course-movies MAIN_MOVIE CONTENT_DIR
// Writes the main movie to MAIN_MOVIE and the contained movies under
// CONTENT_DIR/data/wrapper/swf/, the tree the container tool packs.
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "Movies.h"

namespace {

bool write(const std::filesystem::path& path, const swfgen::Bytes& bytes)
{
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
        std::fprintf(stderr, "picture-course-movies: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: picture-course-movies MAIN_MOVIE CONTENT_DIR\n");
        return 2;
    }
    const std::filesystem::path swfDir = std::filesystem::path(argv[2]) / "data" / "wrapper" / "swf";
    const bool ok = write(argv[1], picture::mainMovie()) && write(swfDir / "Effects.swf", picture::effectsMovie());
    return ok ? 0 : 1;
}
