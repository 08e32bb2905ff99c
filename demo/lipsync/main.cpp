// demo-lipsync CODES.txt OUT.LIP
#include <cstdio>
#include <fstream>
#include <sstream>

#include "LipSyncFile.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: demo-lipsync CODES.txt OUT.LIP\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "demo-lipsync: cannot read %s\n", argv[1]);
        return 1;
    }
    std::stringstream text;
    text << in.rdbuf();
    const demo::ParsedCodes parsed = demo::parseLipSyncCodes(text.str());
    if (parsed.error) {
        std::fprintf(stderr, "demo-lipsync: %s: %s\n", argv[1], parsed.error->c_str());
        return 1;
    }
    const auto bytes = demo::lipSyncFileBytes(parsed.codes);
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
        std::fprintf(stderr, "demo-lipsync: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
