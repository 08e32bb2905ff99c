/*
 * Implements the command line of glyphgrove-pack. runPackTool sorts the arguments into key options
 * and words, then passes the words and the resulting key material to one command function, whose
 * return value is the exit status. Building goes from source scan to layout to a temporary file,
 * which is read back and checked before it takes the output's name. The reading commands share the
 * container loader, and cat also runs the application's own stream service. Errors go through
 * fail, which keeps them on standard error and apart from the results on standard output.
 */
#include "tools/PackCommands.h"

#include "content/CCRC32.h"
#include "content/ContainerIndex.h"
#include "content/ContentFields.h"
#include "content/MovieStreamService.h"
#include "content/StreamRequest.h"
#include "platform/Services.h"
#include "platform/SystemLog.h"
#include "tools/ContainerCheck.h"
#include "tools/ContainerWriter.h"
#include "tools/IndexLayout.h"
#include "tools/SourceTree.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace pack {

namespace fs = std::filesystem;

namespace {

// The exit statuses described at the end are those the commands return as kSuccess, kEntryMissing
// and kBadInput, so the text and the returns have to change together.
constexpr const char* kUsage
    = "Usage: glyphgrove-pack [OPTION]... COMMAND ARGUMENT...\n"
      "Build, list, check and read the encrypted content container of a course.\n"
      "\n"
      "Commands:\n"
      "  build SOURCE_DIR OUTPUT        pack every file below SOURCE_DIR into the container OUTPUT\n"
      "  list CONTAINER [SOURCE_DIR]    one line per index entry: CRC, start offset, end offset\n"
      "                                 (and the file of SOURCE_DIR with that entry's key)\n"
      "  key URL                        the entry key a request for URL looks up, and its CRC-32\n"
      "  cat CONTAINER URL              the bytes the application serves for URL, on standard output\n"
      "  verify CONTAINER [SOURCE_DIR]  check index, ranges and reachability (and that the container\n"
      "                                 holds exactly the files of SOURCE_DIR)\n"
      "A SOURCE_DIR with a main movie GlyphGrove.swf is a course folder: its main movie,\n"
      "glyphgrove.bin and LipSync/ are not the container's and are left out.\n"
      "\n"
      "Options:\n"
      "  --key HEX        the AES-128 key, 32 hex digits, instead of the built-in one\n"
      "  --iv HEX         the movies' IV, 32 hex digits, instead of the built-in one\n"
      "  --key-file FILE  read the key and then the IV from FILE, 32 hex digits on a line each,\n"
      "                   so that neither shows in the shell's history or the process list\n"
      "  -h, --help       show this help and exit\n"
      "  --version        show the version and exit\n"
      "\n"
      "Exit status: 0 success, 1 the asked entry is not in the container (cat),\n"
      "2 bad usage or unreadable or invalid input, with one line on standard error.\n";

// Key files are a few lines; anything much longer is not one.
constexpr std::uintmax_t kLargestKeyFile = 4096;

// Hands the status back so that a caller can report and return in one statement. An empty where is
// dropped along with its colon, as in "glyphgrove-pack: usage: no command (try --help)".
int fail(int status, const std::string& command, const std::string& where, const std::string& what)
{
    std::cerr << "glyphgrove-pack: " << command << ": " << (where.empty() ? "" : where + ": ") << what << "\n";
    return status;
}

std::string hex8(std::uint32_t value)
{
    // Room for eight digits and the terminating null. Leading zeros are kept, so CRCs line up in a
    // listing.
    char text[9];
    std::snprintf(text, sizeof text, "%08x", value);
    return text;
}

// Open only regular files: opening a FIFO or a device could block or never end.
bool isRegularFile(const std::string& path)
{
    std::error_code error;
    return fs::is_regular_file(path, error);
}

// A course folder is read the way the build packs it: its movies only.
SourceScope sourceScopeOf(const std::string& sourceDir)
{
    return isCourseFolder(sourceDir) ? SourceScope::CourseMovies : SourceScope::EveryFile;
}

// The service logs every request URL; the tool's standard output carries
// only the movie.
class SilentLog final : public platform::SystemLog {
public:
    void write(std::string_view) override { }
};

// The stream callbacks return nothing, so a write error is only remembered here; catCommand has to
// ask failed() once the service is done.
class StdoutStream final : public platform::PluginStream {
public:
    explicit StdoutStream(platform::URL url) : m_url(std::move(url)) { }
    const platform::URL& requestURL() const override { return m_url; }
    void startStreamWithResponse(const platform::URLResponse&) override { }
    void receivedData(std::span<const std::uint8_t> data) override
    {
        if (!data.empty() && std::fwrite(data.data(), 1, data.size(), stdout) != data.size())
            m_failed = true;
    }
    void finishedLoadingWithData(const platform::Bytes*) override
    {
        // fwrite may leave bytes in the buffer, so an error such as a full disk may not show until
        // this flush.
        if (std::fflush(stdout) != 0)
            m_failed = true;
    }
    bool failed() const { return m_failed; }

private:
    platform::URL m_url;
    bool m_failed = false;
};

// Creates an empty file that the caller must rename or remove. It lies in the output's own folder,
// so the later rename stays within one directory: for out/course.bin the pattern is
// out/.course.bin.XXXXXX, and a bare course.bin uses the current folder. Returns empty text if the
// file cannot be created.
std::string temporaryPathNextTo(const std::string& output)
{
    fs::path target(output);
    fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    std::string pattern = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
    int fd = ::mkstemp(pattern.data());
    if (fd < 0)
        return {};
    ::close(fd);
    // The umask can only be read by setting it, hence the second call that puts it back. mkstemp
    // makes the file private to its owner; with a mask of 022 it gets mode 0644, as a normally
    // created file would.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::chmod(pattern.c_str(), 0666 & ~mask);
    return pattern;
}

} // namespace

// An existing output stays untouched until the last step: everything is written to and checked in
// the temporary file, and only the rename replaces the output. Scan and layout errors return
// before a temporary file exists.
int buildCommand(const std::string& sourceDir, const std::string& output, const KeyMaterial& keys)
{
    SourceScan scan = scanSourceTree(sourceDir, output);
    if (!scan.error.empty())
        return fail(kBadInput, "build", sourceDir, scan.error);
    for (const std::string& warning : scan.warnings)
        std::cerr << "glyphgrove-pack: build: warning: " << warning << "\n";
    LayoutResult plan = planIndexLayout(scan.files);
    if (!plan.error.empty())
        return fail(kBadInput, "build", sourceDir, plan.error);

    const std::string temporary = temporaryPathNextTo(output);
    if (temporary.empty())
        return fail(kBadInput, "build", output,
            std::string("cannot create a file next to it: ") + std::strerror(errno));
    // Failures from here on must leave through this, or the temporary file stays behind. The
    // result of the removal is ignored so that the first error is the one reported.
    auto discard = [&](const std::string& where, const std::string& what) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        return fail(kBadInput, "build", where, what);
    };
    std::string error = writeContainer(temporary, scan.files, plan.layout, keys.key, keys.iv);
    if (!error.empty())
        return discard(output, error);
    // Passing the scanned files makes this the full check, with each body decrypted and compared.
    // Only the first problem is shown, to keep the error to one line.
    CheckReport check = checkContainer(temporary, keys.key, keys.iv, &scan.files);
    if (!check.problems.empty())
        return discard(output, "reading the result back failed: " + check.problems.front());
    std::error_code renameError;
    fs::rename(temporary, output, renameError);
    if (renameError)
        return discard(output, renameError.message());
    std::cout << output << ": " << scan.files.size() << " files, " << check.contents.fileSize << " bytes\n";
    return kSuccess;
}

// Lists entries without judging them: ranges outside the movie area and unreachable entries are
// printed like the others, and finding those is left to verifyCommand. It fails only if an input
// cannot be read or the index does not load or decrypt.
int listCommand(const std::string& container, const std::string* sourceDir, const KeyMaterial& keys)
{
    if (!isRegularFile(container))
        return fail(kBadInput, "list", container, "not a readable file");
    // Stays empty without a source folder, so the lookup below finds nothing and the lines end
    // after the end offset.
    std::map<std::uint32_t, std::string> names;
    if (sourceDir) {
        const SourceScan scan = scanSourceTree(*sourceDir, container, sourceScopeOf(*sourceDir));
        if (!scan.error.empty())
            return fail(kBadInput, "list", *sourceDir, scan.error);
        // emplace keeps the first name if two files share a CRC.
        for (const SourceFile& file : scan.files)
            names.emplace(file.crc, file.relativePath);
    }
    ContainerContents contents = readContainer(container, keys.key);
    if (!contents.error.empty())
        return fail(kBadInput, "list", container, contents.error);
    for (const content::IndexEntryAt& entry : contents.entries) {
        // Columns are separated by tabs; the fourth appears only if a source file has this CRC.
        std::cout << hex8(entry.crc) << '\t' << entry.start << '\t' << entry.end;
        if (auto name = names.find(entry.crc); name != names.end())
            std::cout << '\t' << name->second;
        std::cout << '\n';
    }
    return kSuccess;
}

// Needs no container or key. The CRC is taken over the bytes of the entry key, not over the URL as
// typed, and is printed in the form listCommand uses, so the two outputs can be matched.
int keyCommand(const std::string& text)
{
    auto url = platform::URL::URLWithString(text);
    if (!url)
        return fail(kBadInput, "key", text, "not a URL");
    const std::string key = content::entryKeyForURL(*url);
    CCRC32 crc;
    std::cout << key << '\t'
              << hex8(crc.FullCRC(reinterpret_cast<const unsigned char*>(key.data()), std::uint32_t(key.size())))
              << '\n';
    return kSuccess;
}

// Sends the movie through the same service class as the application, then turns the service's
// answer into an exit status. Bytes go out while the service runs, so standard output may already
// hold part of a movie when an error is returned.
int catCommand(const std::string& container, const std::string& text, const KeyMaterial& keys)
{
    auto url = platform::URL::URLWithString(text);
    if (!url)
        return fail(kBadInput, "cat", text, "not a URL");
    if (!isRegularFile(container))
        return fail(kBadInput, "cat", container, "not a readable file");

    // Declared in this order so that log and services outlive the scope that refers to them.
    SilentLog log;
    platform::Services services;
    services.log = &log;
    platform::ScopedServices scope(services);

    content::ContentStore store;
    std::memcpy(store.key1, keys.key.data(), keys.key.size());
    std::memcpy(store.iv1, keys.iv.data(), keys.iv.size());
    content::ContainerShape shape;
    const content::IndexLoad load
        = content::loadContainerIndex(container, store.key1, store.headerData, store.headerSz, &shape);
    // Only these two failures end the command here. After any other one the service is still
    // asked, and the load's reason is reported below if it finds no entry.
    if (load == content::IndexLoad::NoContainer || load == content::IndexLoad::Unreadable)
        return fail(kBadInput, "cat", container, content::describe(load));

    // The service answers first, as in the application: whatever it finds
    // is served, however the rest of the index looks.
    content::MovieStreamService service(
        store.fields(), [&] { return std::optional<std::string>(container); }, nullptr);
    StdoutStream stream(*url);
    const content::StreamAnswer answer = service.loadStream(stream);
    // Tested before the answer, because the service can report FromContainer even though standard
    // output did not take all the bytes.
    if (stream.failed())
        return fail(kBadInput, "cat", "standard output", "write failed");
    if (answer == content::StreamAnswer::FromContainer)
        return kSuccess;
    // Only now, with nothing served, may the index's noise be blamed on the key.
    if (load == content::IndexLoad::Loaded
        && (answer == content::StreamAnswer::NotInIndex || answer == content::StreamAnswer::RangeOutsideFile)) {
        // Needs a loaded index, and only for these two answers is a wrong key a likely cause. It
        // turns the status into bad input instead of a missing entry.
        if (std::optional<std::string> fault = undecryptedIndex(store.headerData, store.headerSz, shape.fileSize))
            return fail(kBadInput, "cat", container, *fault);
    }
    switch (answer) {
    case content::StreamAnswer::FromContainer:
        return kSuccess;
    case content::StreamAnswer::NotInIndex:
        // An index that was rejected on loading has no entries to find, so the reason for the
        // rejection is more use than the key.
        if (load != content::IndexLoad::Loaded)
            return fail(kEntryMissing, "cat", container, std::string("rejected: ") + content::describe(load));
        {
            const std::string key = content::entryKeyForURL(*url);
            return fail(kEntryMissing, "cat", container, "no entry for key " + key);
        }
    case content::StreamAnswer::RangeOutsideFile:
        return fail(kEntryMissing, "cat", container, content::describe(answer));
    case content::StreamAnswer::PassedThrough:
    case content::StreamAnswer::NothingFetched:
        return fail(kEntryMissing, "cat", text, "no .swf in the URL: the service passes it through instead");
    // These are troubles with the container itself, not a missing entry, and so end in kBadInput
    // below.
    case content::StreamAnswer::ContainerUnavailable:
    case content::StreamAnswer::ShortRead:
        break;
    }
    return fail(kBadInput, "cat", container, content::describe(answer));
}

// Problems go to standard error, one line each, and a single summary line goes to standard output,
// so a script can read either. Any problem makes the status kBadInput.
int verifyCommand(const std::string& container, const std::string* sourceDir, const KeyMaterial& keys)
{
    if (!isRegularFile(container))
        return fail(kBadInput, "verify", container, "not a readable file");
    SourceScan scan;
    if (sourceDir) {
        scan = scanSourceTree(*sourceDir, container, sourceScopeOf(*sourceDir));
        if (!scan.error.empty())
            return fail(kBadInput, "verify", *sourceDir, scan.error);
    }
    // The null pointer, not an empty list, turns the file comparison off. With an empty list every
    // entry would be reported as having no file.
    CheckReport report = checkContainer(container, keys.key, keys.iv, sourceDir ? &scan.files : nullptr);
    for (const std::string& problem : report.problems)
        std::cerr << "glyphgrove-pack: verify: " << container << ": " << problem << "\n";
    std::cout << container << ": ";
    // The counts mean something only if the index was read. Otherwise the load error is the sole
    // problem, and the summary is just the path and "1 problem".
    if (report.contents.error.empty()) {
        std::cout << report.contents.entries.size() << " entries, index " << report.contents.indexLength
                  << " bytes, movie area " << report.contents.movieAreaLength() << " bytes";
        if (sourceDir)
            std::cout << ", " << report.filesChecked << " files compared";
        std::cout << ", ";
    }
    if (report.problems.empty()) {
        std::cout << "OK\n";
        return kSuccess;
    }
    std::cout << report.problems.size() << (report.problems.size() == 1 ? " problem\n" : " problems\n");
    return kBadInput;
}

// Returns what went wrong, or nullopt on success. The keys change only after the whole file has
// been parsed, so a faulty file leaves both as they were.
std::optional<std::string> readKeyFile(const std::string& path, KeyMaterial& keys)
{
    std::error_code error;
    if (!fs::is_regular_file(path, error))
        return std::string("not a readable file");
    // Checked before reading, so that a large file given by mistake is not loaded into memory.
    const std::uintmax_t size = fs::file_size(path, error);
    if (error)
        return std::string("cannot be read");
    if (size > kLargestKeyFile)
        return std::string("too long for a key file");
    std::ifstream in(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Reading through the buffer iterators does not set the stream's own state, so this catches a
    // file that could not be opened.
    if (!in && !in.eof())
        return std::string("cannot be read");
    const KeyFileContents contents = parseKeyFile(text);
    if (!contents.error.empty())
        return contents.error;
    keys.key = contents.key;
    keys.iv = contents.iv;
    return std::nullopt;
}

// Options may stand before, between or after the words and take effect from left to right. After
// "--key-file F --key HEX", the key is HEX and the IV is the one from F; in the reverse order,
// both come from F. No command runs until all arguments have been read, so a bad option at the end
// still prevents a build.
int runPackTool(const std::vector<std::string>& arguments, const KeyMaterial& defaults)
{
    // A copy, so the defaults hold for whatever the options leave unset.
    KeyMaterial keys = defaults;
    std::vector<std::string> words;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // Ends the parsing at once: later arguments are not looked at, while a bad option before
        // this one has already failed.
        if (argument == "-h" || argument == "--help") {
            std::cout << kUsage;
            return kSuccess;
        }
        if (argument == "--version") {
            std::cout << "glyphgrove-pack " << GG_VERSION << "\n";
            return kSuccess;
        }
        if (argument == "--key-file") {
            if (i + 1 == arguments.size())
                return fail(kBadInput, "usage", argument, "needs a file");
            // The increment consumes the value, so the loop does not see it again as an option or
            // a word, even if it begins with a dash.
            if (std::optional<std::string> error = readKeyFile(arguments[++i], keys))
                return fail(kBadInput, "usage", "--key-file " + arguments[i], *error);
            continue;
        }
        if (argument == "--key" || argument == "--iv") {
            if (i + 1 == arguments.size())
                return fail(kBadInput, "usage", argument, "needs 32 hex digits");
            auto value = parseHexKey(arguments[++i]);
            if (!value)
                return fail(kBadInput, "usage", argument, "expected 32 hex digits, got '" + arguments[i] + "'");
            (argument == "--key" ? keys.key : keys.iv) = *value;
            continue;
        }
        // A lone "-" is not an option and is kept as a word.
        if (argument.size() > 1 && argument[0] == '-')
            return fail(kBadInput, "usage", argument, "unknown option (try --help)");
        words.push_back(argument);
    }
    if (words.empty())
        return fail(kBadInput, "usage", "", "no command (try --help)");
    const std::string& command = words[0];
    // The command itself is not counted: "cat c.bin a.swf" gives 2.
    const std::size_t count = words.size() - 1;
    if (command == "build" && count == 2)
        return buildCommand(words[1], words[2], keys);
    if (command == "list" && (count == 1 || count == 2))
        return listCommand(words[1], count == 2 ? &words[2] : nullptr, keys);
    if (command == "key" && count == 1)
        return keyCommand(words[1]);
    if (command == "cat" && count == 2)
        return catCommand(words[1], words[2], keys);
    if (command == "verify" && (count == 1 || count == 2))
        return verifyCommand(words[1], count == 2 ? &words[2] : nullptr, keys);
    // A known command gets here only if its count did not fit above, as with "cat c.bin", where it
    // is 1. A new command must be added to this list too, or a wrong count would be reported as an
    // unknown command.
    if (command == "build" || command == "list" || command == "key" || command == "cat" || command == "verify")
        return fail(kBadInput, "usage", command, "wrong number of arguments (try --help)");
    return fail(kBadInput, "usage", command, "unknown command (try --help)");
}

} // namespace pack
