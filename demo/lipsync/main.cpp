// glyphgrove-lipsync: the lip-sync maker of a course, from a text of mouth codes or from speech.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "LipSyncFile.h"
#include "SpeechLipSync.h"
#include "WavFile.h"

namespace {

// The limits are written out here as text (79, -45 dB, 9, 120, 256 MiB, 29999), so a change to one
// of the constants in the headers must be made here too.
constexpr const char* kUsage = "Usage: glyphgrove-lipsync [--wav --fps N] INPUT OUT.LIP\n"
                               "Make a lip-sync file that the application hands to the movie.\n"
                               "\n"
                               "INPUT is a text of mouth codes (CODES.txt) or, with --wav, a recording of\n"
                               "speech (SPEECH.wav).\n"
                               "\n"
                               "CODES.txt holds decimal codes 0 to 79 separated by white space; \"#\" starts a\n"
                               "comment that runs to the end of its line.\n"
                               "\n"
                               "With --wav the codes come from a recording of speech: one code for each frame\n"
                               "of 1/N second, from the sound's start, saying how far the mouth is open, from\n"
                               "0 (shut: quieter than -45 dB below full scale) to 9 (the loudest frame of the\n"
                               "recording), by the frame's loudness. N is the frame rate of the movie that\n"
                               "plays the sound (1 to 120). SPEECH.wav is integer PCM of 8, 16, 24 or 32 bits\n"
                               "or 32-bit float, any sample rate, channels mixed; at most 256 MiB.\n"
                               "\n"
                               "OUT.LIP gets a 16-byte header, the code count (16-bit, little-endian), two\n"
                               "zero bytes, then one code a byte; it is written whole or not at all. The\n"
                               "movie receives each code as the character of code + 48. An OUT.LIP that is\n"
                               "a link, a device or a named pipe (/dev/stdout) is written into, not replaced;\n"
                               "OUT.LIP may not be INPUT itself.\n"
                               "\n"
                               "Options:\n"
                               "  --wav            read a WAV file of speech instead of a text of codes\n"
                               "  --fps N          frames a second of the movie (with --wav)\n"
                               "  -h, --help       show this help and exit\n"
                               "  --version        show the version and exit\n"
                               "\n"
                               "Exit status: 0 success, 1 the codes cannot be read or are not codes, or the\n"
                               "output cannot be written, 2 bad usage (OUT.LIP the input among it) or a\n"
                               "SPEECH.wav that cannot be used (not a WAV file, an unsupported sample format,\n"
                               "empty, too large, or longer than 29999 codes); SPEECH.wav is judged by its\n"
                               "headers before its sound is read.\n";

// A text of codes that cannot be read or parsed, and an output that cannot be written, end with
// kFailed. A wrong command line and every refusal of a WAV file end with kBadInput.
constexpr int kFailed = 1;
constexpr int kBadInput = 2;

struct Arguments {
    bool wav = false;
    // 0 means that --fps was not given, as an accepted rate is at least 1.
    int fps = 0;
    std::vector<std::string> files;
    std::string error; // set when the command line is not one of the usages
};

// Sorts the arguments into options and file names in any order. It prints nothing: the caller
// looks at error first, and may use files[0] and files[1] only when that is empty.
Arguments parseArguments(int argc, char** argv)
{
    Arguments a;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--wav") {
            a.wav = true;
        } else if (arg == "--fps" && i + 1 < argc) {
            const std::string value = argv[++i];
            // stoi stops at the first character that is no digit, so used is compared with the
            // whole length: "12x" gives 12 with used at 2 of 3 and is refused. Text without a
            // number, or one too large for an int, throws and leaves used at 0.
            std::size_t used = 0;
            try {
                a.fps = std::stoi(value, &used);
            } catch (const std::exception&) {
                used = 0;
            }
            if (used != value.size() || a.fps < 1 || a.fps > demo::kMostFramesPerSecond)
                a.error = "--fps takes a whole number from 1 to " + std::to_string(demo::kMostFramesPerSecond);
        } else if (arg.starts_with("-") && arg != "-") {
            a.error = "unknown option " + arg;
        } else {
            a.files.push_back(arg);
        }
    }
    // The checks on the whole line run only when no single argument was wrong, so the more exact
    // message is kept.
    if (a.error.empty() && a.files.size() != 2)
        a.error = "two files expected";
    // The two options must come together. With --wav alone this compares true with false and asks
    // for --fps; with --fps alone it is the other way round.
    if (a.error.empty() && a.wav != (a.fps != 0))
        a.error = a.wav ? "--wav needs --fps N" : "--fps goes with --wav";
    return a;
}

// Reads the whole file as bytes. An empty file counts as read and gives an empty string, which
// parses to no codes.
bool readFile(const std::string& path, std::string& into)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::stringstream text;
    text << in.rdbuf();
    into = text.str();
    // The state of the input is asked, not that of text: inserting an empty buffer sets the fail
    // bit on text although nothing went wrong.
    return !in.bad();
}

// A file's bytes mapped, not read: its pages are the system's to drop, and only those looked
// at are ever read (a refused file's headers, not its sound).
class MappedFile {
public:
    explicit MappedFile(const std::string& path)
    {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return;
        struct stat info { };
        // Only a regular file has a size that can be mapped; anything else stays unreadable.
        if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
            m_size = static_cast<std::size_t>(info.st_size);
            // mmap refuses a length of 0, so an empty file is marked readable without a mapping,
            // and readWavLayout can then say that it is empty.
            if (m_size == 0) {
                m_readable = true;
            } else {
                void* mapped = ::mmap(nullptr, m_size, PROT_READ, MAP_PRIVATE, fd, 0);
                // mmap reports failure with MAP_FAILED, which is not null, so it is turned into
                // null here for the destructor and bytes() to test.
                m_readable = mapped != MAP_FAILED;
                m_data = m_readable ? static_cast<const std::uint8_t*>(mapped) : nullptr;
            }
        }
        ::close(fd);
    }
    // Spans taken from bytes() end with this object. The descriptor needs no care here: a mapping
    // stays valid after its file is closed.
    ~MappedFile()
    {
        if (m_data)
            ::munmap(const_cast<std::uint8_t*>(m_data), m_size);
    }
    // A copy would unmap the same pages a second time.
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    bool readable() const { return m_readable; }
    // m_size stays set when the mapping fails, so the length given out depends on the pointer.
    std::span<const std::uint8_t> bytes() const { return {m_data, m_data ? m_size : 0}; }

private:
    const std::uint8_t* m_data = nullptr;
    std::size_t m_size = 0;
    bool m_readable = false;
};

// Straight into what OUT leads to (a link's target, a device, a named pipe: /dev/stdout is
// a link to the process's standard output), which stays what it is.
bool writeInto(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    // O_CREAT lets a link whose target does not exist yet make one, and O_NOCTTY keeps a terminal
    // opened here from becoming the process's controlling terminal.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    std::size_t done = 0;
    // write may take only part of what it is given, as pipes often do: if 8 of 20 bytes go out,
    // the next call offers the 12 from offset 8. A call interrupted by a signal before it wrote is
    // simply repeated.
    while (done < bytes.size()) {
        const ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            break;
        done += static_cast<std::size_t>(wrote);
    }
    // Some errors are reported only at close, so its result counts as well. After a failure, the
    // bytes already written stay where they went.
    return ::close(fd) == 0 && done == bytes.size();
}

// A file at OUT's name (or none yet) is written into a temporary file beside it, renamed over
// it when complete: a reader (or the build) never sees half a file, and a failure leaves
// whatever OUT was. Anything else there is written into, never replaced by a file (a link,
// with the folder it is in, could be the system's: /dev/stdout).
bool writeWhole(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    struct stat existing { };
    // lstat looks at the link itself, where stat would follow it and see a regular file, and the
    // rename would then replace the link. When nothing is there yet, lstat fails and the temporary
    // file is used.
    if (::lstat(path.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode))
        return writeInto(path, bytes);
    // In the same folder the rename stays within one file system, which it must to replace the old
    // file in a single step. The process id keeps two runs at once from sharing a temporary file.
    const std::string temporary = path + ".part-" + std::to_string(::getpid());
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the last buffered bytes, so the stream is tested only afterwards. A failed
    // open, write or flush all show in that one test.
    out.close();
    std::error_code ec;
    if (out)
        std::filesystem::rename(temporary, path, ec);
    if (!out || ec) {
        // ec is reused, so a failed removal goes unreported; the answer is false either way.
        std::filesystem::remove(temporary, ec);
        return false;
    }
    return true;
}

// The codes of a WAV file; false (the reason printed) when the file cannot be used.
bool codesFromWav(const std::string& path, int fps, std::vector<std::uint8_t>& codes)
{
    std::error_code ec;
    // The size is asked of the file system before the file is opened or mapped. A path that does
    // not exist ends here too, with the system's reason.
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) {
        std::fprintf(stderr, "glyphgrove-lipsync: %s: cannot be read: %s\n", path.c_str(), ec.message().c_str());
        return false;
    }
    if (size > demo::kLargestWavFile) {
        std::fprintf(stderr, "glyphgrove-lipsync: %s: the file is larger than %zu MiB\n", path.c_str(),
            demo::kLargestWavFile / (std::size_t {1024} * 1024));
        return false;
    }
    // Must live until the codes are made, because the layout below points into its pages.
    const MappedFile file(path);
    if (!file.readable()) {
        std::fprintf(stderr, "glyphgrove-lipsync: %s: cannot be read\n", path.c_str());
        return false;
    }
    const auto read = demo::readWavLayout(file.bytes());
    if (!read) {
        std::fprintf(stderr, "glyphgrove-lipsync: %s: %s\n", path.c_str(), read.failure().reason.c_str());
        return false;
    }
    // The codes own their memory, so they can be moved to the caller before the mapping goes. On
    // any failure the caller's vector is left as it was.
    auto made = demo::lipSyncCodesFromWav(*read, fps);
    if (!made) {
        std::fprintf(stderr, "glyphgrove-lipsync: %s: %s\n", path.c_str(), made.failure().reason.c_str());
        return false;
    }
    codes = std::move(*made);
    return true;
}

} // namespace

// Makes all the codes before the output is touched, so an input that is refused leaves an existing
// OUT.LIP unchanged.
int main(int argc, char** argv)
{
    // Help and version are taken only as the sole argument; beside file names parseArguments
    // refuses them as unknown options.
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("glyphgrove-lipsync %s\n", GG_VERSION);
        return 0;
    }
    const Arguments args = parseArguments(argc, argv);
    if (!args.error.empty()) {
        std::fprintf(stderr, "glyphgrove-lipsync: %s (try --help)\n", args.error.c_str());
        return kBadInput;
    }
    const std::string& input = args.files[0];
    const std::string& output = args.files[1];
    std::error_code same;
    // Compares the files themselves, not their names, so "a.txt" and "./a.txt" or a link to it are
    // caught. An output that does not exist yet makes this false, with the error left in same, and
    // the run goes on.
    if (std::filesystem::equivalent(input, output, same)) {
        std::fprintf(stderr, "glyphgrove-lipsync: %s is the input itself; give another OUT.LIP\n", output.c_str());
        return kBadInput;
    }
    std::vector<std::uint8_t> codes;
    if (args.wav) {
        if (!codesFromWav(input, args.fps, codes))
            return kBadInput;
    } else {
        std::string text;
        if (!readFile(input, text)) {
            std::fprintf(stderr, "glyphgrove-lipsync: cannot read %s\n", input.c_str());
            return kFailed;
        }
        auto parsed = demo::parseLipSyncCodes(text);
        if (!parsed) {
            std::fprintf(stderr, "glyphgrove-lipsync: %s: %s\n", input.c_str(), parsed.failure().reason.c_str());
            return kFailed;
        }
        codes = std::move(*parsed);
    }
    if (!writeWhole(output, demo::lipSyncFileBytes(codes))) {
        std::fprintf(stderr, "glyphgrove-lipsync: cannot write %s\n", output.c_str());
        return kFailed;
    }
    return 0;
}
