// glyphgrove-lipsync CODES.txt OUT.LIP: the lip-sync maker of a course.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "LipSyncFile.h"

namespace {

constexpr const char* kUsage
    = "Usage: glyphgrove-lipsync CODES.txt OUT.LIP\n"
      "Turn a text of mouth codes into a lip-sync file that the application hands to the movie.\n"
      "\n"
      "CODES.txt holds decimal codes 0 to 79 separated by white space; \"#\" starts a\n"
      "comment that runs to the end of its line. OUT.LIP gets a 16-byte header, the\n"
      "code count (16-bit, little-endian), two zero bytes, then one code a byte. The\n"
      "movie receives each code as the character of code + 48.\n"
      "\n"
      "Options:\n"
      "  -h, --help       show this help and exit\n"
      "  --version        show the version and exit\n"
      "\n"
      "Exit status: 0 success, 1 the codes cannot be read, are not codes or the\n"
      "output cannot be written, 2 bad usage.\n";

} // namespace

int main(int argc, char** argv)
{
    // Options count only as the sole argument; with two arguments, even --help is taken as a file
    // name.
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("glyphgrove-lipsync %s\n", GG_VERSION);
        return 0;
    }
    if (argc != 3) {
        std::fprintf(stderr, "usage: glyphgrove-lipsync CODES.txt OUT.LIP (try --help)\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "glyphgrove-lipsync: cannot read %s\n", argv[1]);
        return 1;
    }
    std::stringstream text;
    // An empty input file yields an empty text, which parses as zero codes without an error, so
    // the output is then just the 20 bytes that precede the codes.
    text << in.rdbuf();
    // The parser views this temporary string only during the call; the result owns its codes and
    // its error text.
    const demo::ParsedCodes parsed = demo::parseLipSyncCodes(text.str());
    if (parsed.error) {
        std::fprintf(stderr, "glyphgrove-lipsync: %s: %s\n", argv[1], parsed.error->c_str());
        return 1;
    }
    const auto bytes = demo::lipSyncFileBytes(parsed.codes);
    // Opened only after the codes have parsed, because truncation would otherwise wipe an existing
    // OUT.LIP when the text is faulty.
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so the one test after it catches a failed open, a failed write
    // and a failed flush alike.
    out.close();
    if (!out) {
        std::fprintf(stderr, "glyphgrove-lipsync: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
