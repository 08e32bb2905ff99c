// The movies of the contained-movie benchmark (bench/launch/contained.sh):
//
//   contained-movies OUT_DIR CHILD_BYTES [LOADS] [INTERVAL_FRAMES]
//
// OUT_DIR/main.swf loads data/wrapper/swf/Child.swf into _level1 every
// INTERVAL_FRAMES frames (30 a second; default 90, so that the first load
// comes once the launch has settled) until it has loaded it LOADS times
// (default 1). OUT_DIR/data/wrapper/swf/Child.swf is a movie
// of CHILD_BYTES bytes, uncompressed (a binary data tag fills it), whose
// first frame asks for data/wrapper/swf/Marker.swf: the request that marks
// the child's first frame.

#include "swfgen/Actions.h"
#include "swfgen/Movie.h"
#include "swfgen/Script.h"
#include "swfgen/Tags.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

using namespace swfgen::script;

namespace {

constexpr const char* kChild = "data/wrapper/swf/Child.swf";
constexpr const char* kMarker = "data/wrapper/swf/Marker.swf";
constexpr swfgen::TagCode kDefineBinaryData = swfgen::TagCode(87);

swfgen::Bytes childMovie(std::size_t length)
{
    auto build = [](std::size_t padding) {
        swfgen::Movie movie({8, 320, 240, 30, swfgen::rgb(0x204080)});
        swfgen::Bytes data = {1, 0, 0, 0, 0, 0}; // id 1, reserved
        for (std::size_t i = 0; i < padding; ++i)
            data.push_back(std::uint8_t(i * 131 + (i >> 9)));
        movie.add({kDefineBinaryData, data});
        swfgen::Actions actions;
        actions.getUrl(kMarker, "_level2");
        movie.add(swfgen::doActionTag(actions.bytes()));
        movie.showFrame();
        return movie.bytes(swfgen::Compression::None);
    };
    const std::size_t overhead = build(0).size();
    // The tag's length field grows from short to long past 62 bytes.
    swfgen::Bytes bytes = build(length > overhead + 64 ? length - overhead - 4 : 64);
    return bytes;
}

swfgen::Bytes mainMovie(int loads, int interval)
{
    swfgen::Movie movie({8, 320, 240, 30, swfgen::rgb(0x000000)});
    swfgen::Actions a;
    setMember(a, var("_level0"), "ticks", lit(0));
    setMember(a, var("_level0"), "loads", lit(0));
    setMember(a, var("_level0"), "onEnterFrame", function({}, [loads, interval](swfgen::Actions& body) {
        setMember(body, var("_level0"), "ticks", binary(member(var("_level0"), "ticks"), swfgen::Op::Add2, lit(1)));
        ifElse(body, binary(member(var("_level0"), "ticks"), swfgen::Op::Equals2, lit(interval)),
            [loads](swfgen::Actions& then) {
                setMember(then, var("_level0"), "ticks", lit(0));
                ifElse(then, binary(member(var("_level0"), "loads"), swfgen::Op::Less2, lit(loads)),
                    [](swfgen::Actions& again) {
                        setMember(again, var("_level0"), "loads",
                            binary(member(var("_level0"), "loads"), swfgen::Op::Add2, lit(1)));
                        again.getUrl(kChild, "_level1");
                    });
            });
    }));
    movie.add(swfgen::doActionTag(a.bytes()));
    movie.showFrame();
    return movie.bytes(swfgen::Compression::Zlib);
}

bool write(const std::filesystem::path& path, const swfgen::Bytes& bytes)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3 || argc > 5) {
        std::fprintf(stderr, "usage: %s OUT_DIR CHILD_BYTES [LOADS] [INTERVAL_FRAMES]\n", argv[0]);
        return 2;
    }
    const std::filesystem::path out(argv[1]);
    const std::size_t length = std::strtoull(argv[2], nullptr, 10);
    const int loads = argc > 3 ? std::atoi(argv[3]) : 1;
    const int interval = argc > 4 ? std::atoi(argv[4]) : 90;
    if (!write(out / "main.swf", mainMovie(loads, interval)) || !write(out / kChild, childMovie(length))) {
        std::fprintf(stderr, "cannot write to %s\n", argv[1]);
        return 1;
    }
    return 0;
}
