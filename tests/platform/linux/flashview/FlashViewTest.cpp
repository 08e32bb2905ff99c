// The Flash view for real: Ruffle's web build in a WebKitGTK web view, on
// the X display that DISPLAY names (skipped without one), playing AS2
// movies made here.
#include "content/ContainerIndex.h"
#include "content/ContentFields.h"
#include "content/MovieStreamService.h"
#include "platform/AudioToolbox.h"
#include "platform/NotificationCenter.h"
#include "platform/Services.h"
#include "platform/SystemLog.h"
#include "platform/Workspace.h"
#include "platform/linux/desktop/SoundConnectionName.h"
#include "platform/linux/flashview/PlayerModules.h"
#include "platform/linux/flashview/RuffleFlashPlayer.h"
#include "platform/linux/services/SoupURLLoader.h"
#include "platform/linux/window/GtkMainWindow.h"
#include "platform/linux/window/NativeView.h"
#include "tests/platform/linux/flashview/FlashViewHarness.h"
#include "tests/platform/linux/services/LoopbackServer.h"
#include "tests/platform/linux/services/MainLoopGaps.h"

#include "recording/DCAudioFileRecorder.h"
#include "swfgen/Actions.h"
#include "swfgen/Movie.h"
#include "swfgen/Script.h"
#include "swfgen/Tags.h"
#include "tests/content/ContainerFixture.h"
#include "tests/double/FakeAudio.h"
#include "tests/support/TempFolder.h"

#include <glib/gstdio.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <sys/stat.h>
#include <unistd.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

using namespace platform;
using namespace swfgen::script;
using namespace flash_view_test;

// The web engine and GTK keep their process-wide allocations to the end;
// under AddressSanitizer those are not this code's leaks. Its quarantine of
// freed blocks (256 MB by default) is kept small: the web engine frees a
// block for every 8 KiB of a movie it reads, and a full quarantine would
// count in the resident set that the gibibyte movie's test bounds.
extern "C" const char* __asan_default_options() { return "detect_leaks=0:quarantine_size_mb=32"; }

namespace {

constexpr const char* kChildPath = "data/wrapper/swf/Child.swf";

swfgen::Bytes movieWithScript(const std::function<void(swfgen::Actions&)>& script, std::uint8_t version = 8)
{
    swfgen::Movie movie({version, 320, 240, 30, swfgen::rgb(0x3366cc)});
    swfgen::Actions actions;
    script(actions);
    movie.add(swfgen::doActionTag(actions.bytes()));
    movie.showFrame();
    return movie.bytes(swfgen::Compression::Zlib);
}

Expr externalCall(Expr name, std::vector<Expr> args)
{
    args.insert(args.begin(), std::move(name));
    return callMethod(path("flash.external.ExternalInterface"), "call", args);
}

Expr externalCall(const std::string& name, std::vector<Expr> args) { return externalCall(lit(name), std::move(args)); }

// An FS command "report" with TEXT: the one way out of a movie of any
// version (ExternalInterface is there for version 8 and later only).
void report(swfgen::Actions& a, const std::string& label, Expr value)
{
    fsCommand(a, lit("report"), concat({lit(label + "="), std::move(value)}));
}

// The main movie: a function call whose result it sends back, an FS
// command, a movie loaded by a relative URL, a navigation, and a watch for
// the variable that the host sets.
swfgen::Bytes mainMovie()
{
    return movieWithScript([](swfgen::Actions& a) {
        setLocal(a, "answer", externalCall("probeCall", {lit("one"), lit(2)}));
        evaluate(a, externalCall("probeResult", {var("answer")}));
        fsCommand(a, lit("probeCommand"), lit("word"));
        a.getUrl(kChildPath, "_level1");
        a.getUrl("http://example.invalid/Other.swf?x=1", "_level2");
        a.getUrl("http://example.invalid/page", "_blank");
        setMember(a, var("_level0"), "onEnterFrame", function({}, [](swfgen::Actions& body) {
            // Reports each watched variable once, when it first has a value.
            for (const char* name : {"probeVar", "lateVar", "emptyVar"}) {
                std::string reported = std::string(name) + "Reported";
                ifElse(body,
                    logicalNot(binary(member(var("_level0"), name), swfgen::Op::Equals2, lit(swfgen::Undefined {}))),
                    [name, reported](swfgen::Actions& then) {
                        ifElse(then, logicalNot(member(var("_level0"), reported)),
                            [name, reported](swfgen::Actions& first) {
                                evaluate(first,
                                    externalCall(std::string(name) + "Seen", {member(var("_level0"), name)}));
                                setMember(first, var("_level0"), reported, lit(swfgen::Boolean {true}));
                            });
                    });
            }
        }));
    });
}

swfgen::Bytes childMovie()
{
    return movieWithScript([](swfgen::Actions& a) { evaluate(a, externalCall("childLoaded", {})); });
}

// A movie that starts a 1 kHz tone, 16-bit mono PCM at 44.1 kHz, in its
// first frame.
swfgen::Bytes toneMovie(double seconds)
{
    swfgen::Movie movie({8, 320, 240, 30, swfgen::rgb(0x000000)});
    const std::uint32_t rate = 44100;
    const auto samples = std::uint32_t(seconds * rate);
    swfgen::Bytes sound = {1, 0, 0x3E}; // id 1; uncompressed little-endian, 44 kHz, 16-bit, mono
    for (int i = 0; i < 4; ++i)
        sound.push_back(std::uint8_t(samples >> (8 * i)));
    for (std::uint32_t i = 0; i < samples; ++i) {
        auto value = std::int16_t(std::lround(16000 * std::sin(2 * M_PI * 1000 * i / rate)));
        sound.push_back(std::uint8_t(std::uint16_t(value) & 0xff));
        sound.push_back(std::uint8_t(std::uint16_t(value) >> 8));
    }
    movie.add({swfgen::TagCode(14), sound}); // DefineSound
    movie.add({swfgen::TagCode(15), {1, 0, 0}}); // StartSound, no envelope or loops
    movie.showFrame();
    return movie.bytes(swfgen::Compression::None);
}

// Removes a folder and everything in it (GLib: see AnyOutput for why not std::filesystem).
void removeTree(const std::string& path)
{
    if (GDir* folder = g_dir_open(path.c_str(), 0, nullptr)) {
        while (const gchar* name = g_dir_read_name(folder)) {
            std::string inside = path + "/" + name;
            if (g_file_test(inside.c_str(), G_FILE_TEST_IS_DIR) && !g_file_test(inside.c_str(), G_FILE_TEST_IS_SYMLINK))
                removeTree(inside);
            else
                g_remove(inside.c_str());
        }
        g_dir_close(folder);
    }
    g_rmdir(path.c_str());
}

// A death test's check of what the child wrote: anything goes (the web
// engine writes warnings). A matcher of its own rather than a regular
// expression, whose shared pointer would be instantiated here and would take
// the place of the web engine's, which the undefined-behaviour checker
// cannot follow.
class AnyOutput final : public testing::MatcherInterface<const std::string&> {
public:
    bool MatchAndExplain(const std::string&, testing::MatchResultListener*) const override { return true; }
    void DescribeTo(std::ostream* os) const override { *os << "any output"; }
};

testing::Matcher<const std::string&> anyOutput() { return testing::MakeMatcher(new AnyOutput); }

class ProbeDelegate final : public ESFlashViewDelegate {
public:
    Value flashViewCallFunctionWithArguments(ESFlashView&, const std::string& name,
        const std::vector<Value>& arguments) override
    {
        std::string entry = name;
        for (const Value& argument : arguments)
            entry += " " + argument.description();
        calls.push_back(entry);
        if (duringCall)
            duringCall(name);
        return Value("return to AS");
    }
    Value flashViewInvokeFSCommandWithArguments(ESFlashView& view, const std::string& command,
        const std::vector<Value>& arguments) override
    {
        std::string argument = arguments.empty() ? "" : arguments[0].description();
        if (command == "report") {
            reports.push_back(argument);
            return Value();
        }
        commands.push_back(command + (arguments.empty() ? "" : " " + argument));
        // Set during the command, as the lip-sync reader does.
        if (command == "LIPSYNC")
            view.setVariableToValue(std::string(kFlashLipSyncVariable), argument);
        else
            view.setVariableToValue("probeVar", "from the host");
        return Value();
    }
    std::int32_t netscapeViewShouldLoadRequestOnTarget(ESFlashView&, const URLRequest& request,
        std::int32_t target) override
    {
        navigations.push_back(request.URL.absoluteString() + " " + std::to_string(target));
        return policy;
    }
    void netscapeViewLoadStream(ESFlashView& view, PluginStream& stream) override
    {
        const std::string& url = stream.requestURL().absoluteString();
        streams.push_back(url);
        if (streamer) {
            streamer(stream);
            return;
        }
        if (passThrough && url.rfind("http://", 0) == 0) {
            passThrough(view);
            return;
        }
        if (url.size() < std::string(kChildPath).size()
            || url.substr(url.size() - std::string(kChildPath).size()) != kChildPath)
            return; // not found
        swfgen::Bytes child = childMovie();
        stream.startStreamWithResponse({stream.requestURL(), std::nullopt, std::int64_t(child.size()), std::nullopt});
        std::size_t half = child.size() / 2;
        stream.receivedData(std::span(child).first(half));
        stream.receivedData(std::span(child).subspan(half));
        stream.finishedLoadingWithData(nullptr);
    }

    void flashViewDidLoseItsPlayer(ESFlashView&) override { ++losses; }

    bool has(const std::vector<std::string>& list, const std::string& entry) const
    {
        return std::find(list.begin(), list.end(), entry) != list.end();
    }

    std::vector<std::string> calls;
    std::vector<std::string> commands;
    std::vector<std::string> reports;
    std::vector<std::string> navigations;
    std::vector<std::string> streams;
    std::int32_t policy = 2;
    // What a web load does instead of going unanswered.
    std::function<void(ESFlashView&)> passThrough;
    // Answers the streams instead of the child movie made here.
    std::function<void(PluginStream&)> streamer;
    // Runs inside each function call, with its name.
    std::function<void(const std::string&)> duringCall;
    int losses = 0;
};

// The GLib criticals and warnings logged while it lives, the web engine's
// checks of the objects handed to it among them.
class GLibComplaints {
public:
    GLibComplaints() : m_previous(g_log_set_default_handler(onMessage, this)) { }
    ~GLibComplaints() { g_log_set_default_handler(m_previous, nullptr); }
    GLibComplaints(const GLibComplaints&) = delete;
    GLibComplaints& operator=(const GLibComplaints&) = delete;

    std::vector<std::string> messages;

private:
    static void onMessage(const gchar* domain, GLogLevelFlags level, const gchar* message, gpointer self)
    {
        if (level & (G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING))
            static_cast<GLibComplaints*>(self)->messages.emplace_back(message ? message : "");
        g_log_default_handler(domain, level, message, nullptr);
    }
    GLogFunc m_previous;
};

// The process's resident set now and at its peak since the last reset, in
// bytes, from /proc/self/status.
std::size_t statusBytes(const std::string& field)
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(field + ":", 0) == 0)
            return std::size_t(std::stoull(line.substr(field.size() + 1))) * 1024;
    return 0;
}

// Starts the peak resident set again from the current one (false when the
// kernel does not let it).
bool resetPeakResidentSet()
{
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.flush();
    return bool(clear);
}

// A container in FOLDER with one entry, KEY TEXT, of LENGTH bytes whose
// first bytes are MOVIE (uncompressed, its header's length made LENGTH).
// Only the movie and the index are written: the rest of the body is a hole
// in the file, which decrypts to bytes the player reads past the movie's end.
std::string writeSparseContainer(const std::string& folder, swfgen::Bytes movie, const std::string& keyText,
    std::uint32_t length)
{
    for (int i = 0; i < 4; ++i)
        movie[4 + std::size_t(i)] = std::uint8_t(length >> (8 * i));
    const content_test::Bytes head
        = content_test::opensslCfb128(content_test::kTestKey, content_test::kTestIV, movie, true);
    content_test::ContainerImage image;
    image.addEntry(content_test::zlibCrc32(keyText), 0, length);
    const content_test::Bytes tail = image.serialize();
    const std::string path = folder + "/content.bin";
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    bool written = fd >= 0 && ::pwrite(fd, head.data(), head.size(), 0) == ssize_t(head.size())
        && ::pwrite(fd, tail.data(), tail.size(), off_t(length)) == ssize_t(tail.size());
    if (fd >= 0)
        ::close(fd);
    return written ? path : std::string();
}

class FlashViewTest : public testing::Test, protected flash_view_test::FlashViewHarness {
protected:
    void SetUp() override
    {
        // As the application does before its first web process.
        linux_desktop::nameSoundConnections();
        if (!open(delegate))
            GTEST_SKIP() << "no X display";
    }

    void TearDown() override { close(); }

    ProbeDelegate delegate;
};

} // namespace

TEST_F(FlashViewTest, TheMoviesRequestsReachTheDelegateAndItsAnswersTheMovie)
{
    swfgen::Bytes movie = mainMovie();
    std::string folder = "file:///srv/course/Contents/Resources/";
    view->loadMovieAtURLWithBaseURL(movie, *URL::URLWithString(folder + "Main.swf"), *URL::URLWithString(folder));

    // The first player of the run compiles its wasm: allow for a slow, loaded machine.
    ASSERT_TRUE(runUntil(
        [&] {
            return delegate.has(delegate.calls, "probeVarSeen from the host")
                && delegate.has(delegate.calls, "childLoaded");
        },
        120))
        << "calls: " << testing::PrintToString(delegate.calls)
        << " streams: " << testing::PrintToString(delegate.streams)
        << " commands: " << testing::PrintToString(delegate.commands) << " log: " << testing::PrintToString(log.lines);

    EXPECT_TRUE(delegate.has(delegate.calls, "probeCall one 2"));
    // The function call's result is the value of the call in the movie.
    EXPECT_TRUE(delegate.has(delegate.calls, "probeResult return to AS"));
    EXPECT_EQ(delegate.commands, (std::vector<std::string> {"probeCommand word"}));
    // The child movie, asked for relative to the main movie's folder.
    EXPECT_TRUE(delegate.has(delegate.streams, folder + kChildPath));
    // An absolute URL of another scheme reaches the delegate as it is.
    EXPECT_TRUE(runUntil([&] { return delegate.has(delegate.streams, "http://example.invalid/Other.swf?x=1"); }, 5))
        << testing::PrintToString(delegate.streams);
    ASSERT_TRUE(runUntil([&] { return !delegate.navigations.empty(); }, 5));
    EXPECT_EQ(delegate.navigations.front(), "http://example.invalid/page 1");
    EXPECT_TRUE(workspace.opened.empty()) << "policy 2 opens nothing";

    // A variable set outside any call of the movie's reaches it as well.
    view->setVariableToValue("lateVar", "set later");
    EXPECT_TRUE(runUntil([&] { return delegate.has(delegate.calls, "lateVarSeen set later"); }, 10));
    // An empty text stays a text.
    view->setVariableToValue("emptyVar", "");
    EXPECT_TRUE(runUntil([&] { return delegate.has(delegate.calls, "emptyVarSeen "); }, 10))
        << testing::PrintToString(delegate.calls);
}

// A movie's web load fetched from a server that never answers, as the
// delegate does it, synchronously: the window keeps answering, and the movie's
// calls are answered while the load waits.
TEST_F(FlashViewTest, AStalledWebLoadHoldsNeitherTheWindowNorTheMovie)
{
    ::setenv("no_proxy", "127.0.0.1", 1);
    content_test::LoopbackServer server;
    linux_services::SoupURLLoader loader(linux_services::FetchLimits {.totalSeconds = 4});
    bool loadEnded = false;
    bool callAnsweredDuringTheLoad = false;
    delegate.passThrough = [&](ESFlashView& flashView) {
        if (loadEnded)
            return;
        flashView.setVariableToValue("lateVar", "set during the load");
        EXPECT_FALSE(loader.dataWithContentsOfURL(*URL::URLWithString(server.url("/stall"))));
        callAnsweredDuringTheLoad = delegate.has(delegate.calls, "lateVarSeen set during the load");
        loadEnded = true;
    };
    std::string folder = "file:///srv/course/Contents/Resources/";
    const auto unanswered = content_test::longestUnansweredWhile([&] {
        view->loadMovieAtURLWithBaseURL(mainMovie(), *URL::URLWithString(folder + "Main.swf"),
            *URL::URLWithString(folder));
        // The first player of the run compiles its wasm: allow for a slow, loaded machine.
        ASSERT_TRUE(runUntil([&] { return loadEnded && delegate.has(delegate.calls, "childLoaded"); }, 120))
            << "calls: " << testing::PrintToString(delegate.calls)
            << " streams: " << testing::PrintToString(delegate.streams);
    });
    EXPECT_TRUE(callAnsweredDuringTheLoad) << testing::PrintToString(delegate.calls);
    // The load waited 4 s; the player's first compile may hold the loop
    // for a moment of its own.
    EXPECT_LT(unanswered, std::chrono::milliseconds(1500));
}

// A gibibyte movie from a container reaches the page and plays, and the UI
// process holds a few of its chunks at a time, not the movie.
TEST_F(FlashViewTest, AGibibyteMovieFromTheContainerPlaysWithoutBeingHeld)
{
    constexpr std::uint32_t kLength = 1u << 30;
    const test_support::TempFolder scratch {"gg-big-movie"};
    const std::string folder = scratch.string();
    swfgen::Movie child({8, 320, 240, 30, swfgen::rgb(0x3366cc)});
    swfgen::Actions actions;
    evaluate(actions, externalCall("childLoaded", {}));
    child.add(swfgen::doActionTag(actions.bytes()));
    child.showFrame();
    const std::string container
        = writeSparseContainer(folder, child.bytes(swfgen::Compression::None), "DATA/WRAPPER/SWF/CHILD.SWF", kLength);
    ASSERT_FALSE(container.empty());

    content::ContentStore store;
    std::copy(std::begin(content_test::kTestKey.bytes), std::end(content_test::kTestKey.bytes), store.key1);
    std::copy(std::begin(content_test::kTestIV.bytes), std::end(content_test::kTestIV.bytes), store.iv1);
    content::loadContainerIndex(container, store.key1, store.headerData, store.headerSz);
    content::MovieStreamService service(
        store.fields(), [&] { return std::optional<std::string>(container); }, nullptr);
    std::size_t idle = 0;
    bool peakReset = false;
    content::StreamAnswer answer = content::StreamAnswer::NotInIndex;
    bool returned = false;
    delegate.streamer = [&](PluginStream& stream) {
        if (stream.requestURL().absoluteString().find("Child.swf") == std::string::npos)
            return;
        idle = statusBytes("VmRSS");
        peakReset = resetPeakResidentSet();
        answer = service.loadStream(stream);
        returned = true;
    };

    const std::string base = "file:///srv/course/";
    swfgen::Bytes movie = movieWithScript([](swfgen::Actions& a) { a.getUrl(kChildPath, "_level1"); });
    view->loadMovieAtURLWithBaseURL(movie, *URL::URLWithString(base + "Main.swf"), *URL::URLWithString(base));
    const bool played = runUntil([&] { return delegate.has(delegate.calls, "childLoaded"); }, 240);
    const std::size_t peak = statusBytes("VmHWM");
    std::filesystem::remove_all(folder);

    ASSERT_TRUE(returned) << "streams: " << testing::PrintToString(delegate.streams);
    EXPECT_EQ(answer, content::StreamAnswer::FromContainer);
    EXPECT_TRUE(played) << "log: " << testing::PrintToString(log.lines);
    ASSERT_TRUE(peakReset) << "the kernel keeps the peak resident set";
    EXPECT_LT(peak, idle + (std::size_t(200) << 20))
        << "idle " << (idle >> 20) << " MiB, peak " << (peak >> 20) << " MiB";
}

// A body that does not match its announced length never reaches the movie as
// a shorter or longer movie (the player would play a cut one): the load fails.
TEST_F(FlashViewTest, AMovieOfAnotherLengthThanAnnouncedDoesNotPlay)
{
    for (int difference : {1, -1}) {
        SCOPED_TRACE(difference);
        delegate.calls.clear();
        delegate.streams.clear();
        delegate.streamer = [difference](PluginStream& stream) {
            if (stream.requestURL().absoluteString().find("Child.swf") == std::string::npos)
                return;
            swfgen::Bytes child = childMovie();
            stream.startStreamWithResponse(
                {stream.requestURL(), std::nullopt, std::int64_t(child.size()) + difference, std::nullopt});
            stream.receivedData(child);
            stream.finishedLoadingWithData(nullptr);
        };
        const std::string base = "file:///srv/course/";
        swfgen::Bytes movie = movieWithScript([](swfgen::Actions& a) {
            a.getUrl(kChildPath, "_level1");
            evaluate(a, externalCall("mainLoaded", {}));
        });
        view->loadMovieAtURLWithBaseURL(movie, *URL::URLWithString(base + "Main.swf"), *URL::URLWithString(base));
        ASSERT_TRUE(runUntil(
            [&] {
                return delegate.has(delegate.calls, "mainLoaded") && delegate.has(delegate.streams, base + kChildPath);
            },
            120));
        runUntil([] { return false; }, 2);
        EXPECT_FALSE(delegate.has(delegate.calls, "childLoaded")) << testing::PrintToString(delegate.calls);
    }
}

TEST_F(FlashViewTest, PolicyOneOpensTheAddressInTheUsersBrowser)
{
    delegate.policy = 1;
    swfgen::Bytes movie
        = movieWithScript([](swfgen::Actions& a) { a.getUrl("https://example.invalid/help?x=1", "_blank"); });
    std::string folder = "file:///srv/course/";
    view->loadMovieAtURLWithBaseURL(movie, *URL::URLWithString(folder + "Main.swf"), *URL::URLWithString(folder));
    ASSERT_TRUE(runUntil([&] { return !workspace.opened.empty(); }));
    EXPECT_EQ(workspace.opened.front(), "https://example.invalid/help?x=1");
}

TEST_F(FlashViewTest, EnabledSecurityKeepsTheMovieFromReachingOut)
{
    view->setEnabledSecurity(YES);
    swfgen::Bytes movie = movieWithScript([](swfgen::Actions& a) {
        evaluate(a, externalCall("blocked", {}));
        a.getUrl("https://example.invalid/", "_blank");
        // The page's bridge by its URL, around the player: refused before
        // it reaches the native side (which sees these before the child).
        a.getUrl("/_bridge/stopped", "_level3");
        a.getUrl("/_bridge/log?x", "_level4");
        a.getUrl(kChildPath, "_level1");
    });
    std::string folder = "file:///srv/course/";
    view->loadMovieAtURLWithBaseURL(movie, *URL::URLWithString(folder + "Main.swf"), *URL::URLWithString(folder));
    // Loading movies still works; calls out (the child's as well) and
    // navigations do not.
    ASSERT_TRUE(runUntil([&] { return delegate.has(delegate.streams, folder + kChildPath); }));
    runUntil([] { return false; }, 1.5);
    EXPECT_TRUE(delegate.calls.empty()) << testing::PrintToString(delegate.calls);
    EXPECT_TRUE(delegate.navigations.empty());
    EXPECT_TRUE(std::none_of(log.lines.begin(), log.lines.end(), [](const std::string& line) {
        return line.find("the player stopped") != std::string::npos || line == "Flash player: ";
    })) << testing::PrintToString(log.lines);
}

// A movie's javascript: URL never runs as script of the host page, in any
// form the player knows: getURL with a target in the action or from the
// stack, none, its own window or another, with the movie's variables sent by
// GET or POST (a form the player submits), in any letter case. Each script
// would log a line through the page's bridge. The movie's function calls and
// FS commands still arrive.
TEST_F(FlashViewTest, AMoviesJavaScriptURLsRunNoScriptInThePage)
{
    using Method = swfgen::Actions::SendVariables;
    struct Form {
        const char* scheme;
        const char* target;
        std::optional<Method> method; // none: the action's own URL and target
    };
    const Form forms[] = {
        {"javascript:", "", std::nullopt},
        {"JavaScript:", "_self", std::nullopt},
        {"JAVASCRIPT:", "_blank", std::nullopt},
        {"javascript:", "", Method::None},
        {"jAvAsCrIpT:", "", Method::Get},
        {"javascript:", "", Method::Post},
        {"Javascript:", "_self", Method::Post},
        {"javascript:", "_blank", Method::Get},
        {"JAVASCRIPT:", "_top", Method::Post},
    };
    auto script = [](const Form& form, std::size_t number) {
        return std::string(form.scheme)
            + "(function(){var r=new XMLHttpRequest();r.open('POST','/_bridge/log',false);r.send('{\"text\":\"script "
              "ran "
            + std::to_string(number) + "\"}')})()";
    };
    swfgen::Bytes movie = movieWithScript([&](swfgen::Actions& a) {
        // Sent along with the forms that carry the movie's variables.
        setMember(a, var("_level0"), "word", lit("sent"));
        for (std::size_t number = 0; number < std::size(forms); ++number) {
            const Form& form = forms[number];
            if (!form.method) {
                a.getUrl(script(form, number), form.target);
                continue;
            }
            a.push({script(form, number)}).push({std::string(form.target)}).getUrl2(*form.method);
        }
        evaluate(a, externalCall("formsTried", {}));
        report(a, "fsCommand", lit("arrives"));
    });
    std::string folder = "file:///srv/course/";
    view->loadMovieAtURLWithBaseURL(movie, *URL::URLWithString(folder + "Main.swf"), *URL::URLWithString(folder));
    ASSERT_TRUE(runUntil(
        [&] {
            return delegate.has(delegate.calls, "formsTried") && delegate.has(delegate.reports, "fsCommand=arrives");
        },
        120))
        << "calls: " << testing::PrintToString(delegate.calls) << " log: " << testing::PrintToString(log.lines);
    // A javascript: URL runs after the action that navigates to it.
    runUntil([] { return false; }, 3);
    EXPECT_TRUE(std::none_of(log.lines.begin(), log.lines.end(), [](const std::string& line) {
        return line.find("script ran") != std::string::npos;
    })) << testing::PrintToString(log.lines);
    // The movie is still the one that started: the page never left.
    EXPECT_EQ(std::count(delegate.calls.begin(), delegate.calls.end(), "formsTried"), 1);
}

// A movie never navigates the page that hosts it, however it spells the
// page's URL or sends its variables: each such navigation only reaches the
// delegate, and the player is not lost (three losses would end the
// application).
TEST_F(FlashViewTest, AMoviesNavigationToItsOwnPageIsRefused)
{
    using Method = swfgen::Actions::SendVariables;
    struct Navigation {
        const char* url;
        const char* target;
        std::optional<Method> method; // none: the action's own URL and target
    };
    const Navigation navigations[] = {
        {"flashplayer://bundle/_player/player.html", "", std::nullopt},
        {"flashplayer://bundle/_player/player.html", "_self", Method::Post},
        {"flashplayer://bundle/_player/player.html", "_top", Method::Post},
        {"flashplayer://bundle/x/../_player/player.html", "", std::nullopt},
        {"flashplayer://bundle/_player/./player.html", "_parent", Method::Get},
    };
    std::string folder = "file:///srv/course/";
    auto starts = [&] { return std::count(delegate.calls.begin(), delegate.calls.end(), "started"); };
    // One movie a navigation: a page navigated again before the engine asks
    // about the first navigation asks only about the last.
    for (long loaded = 1; const Navigation& navigation : navigations) {
        SCOPED_TRACE(navigation.url + std::string(" ") + navigation.target);
        swfgen::Bytes movie = movieWithScript([&](swfgen::Actions& a) {
            evaluate(a, externalCall("started", {}));
            if (!navigation.method)
                a.getUrl(navigation.url, navigation.target);
            else
                a.push({std::string(navigation.url)})
                    .push({std::string(navigation.target)})
                    .getUrl2(*navigation.method);
        });
        const std::size_t asked = delegate.navigations.size();
        view->loadMovieAtURLWithBaseURL(movie, *URL::URLWithString(folder + "Main.swf"), *URL::URLWithString(folder));
        ASSERT_TRUE(runUntil([&] { return delegate.navigations.size() > asked; }, 120))
            << "log: " << testing::PrintToString(log.lines);
        EXPECT_NE(delegate.navigations.back().find("/_player/player.html"), std::string::npos)
            << delegate.navigations.back();
        EXPECT_TRUE(delegate.navigations.back().ends_with(" 0")) << delegate.navigations.back();
        runUntil([] { return false; }, 1);
        EXPECT_EQ(delegate.losses, 0) << testing::PrintToString(log.lines);
        EXPECT_EQ(starts(), loaded++) << "the movie started again: " << testing::PrintToString(log.lines);
    }
}

// Under the test environment's PulseAudio server only: what the
// application plays reaches its sink "out".
TEST_F(FlashViewTest, TheMoviesSoundPlaysWithoutAClick)
{
    if (!std::getenv("PULSE_SERVER"))
        GTEST_SKIP() << "no test sound server";
    std::string recording = std::string(g_get_tmp_dir()) + "/flash-view-sound.raw";
    std::string command
        = "sh -c 'exec timeout 9 parec -d out.monitor --raw --format=s16le --rate=48000 --channels=1 > \"" + recording
        + "\"'";
    ASSERT_TRUE(g_spawn_command_line_async(command.c_str(), nullptr));
    std::string folder = "file:///srv/course/";
    view->loadMovieAtURLWithBaseURL(toneMovie(3), *URL::URLWithString(folder + "Tone.swf"),
        *URL::URLWithString(folder));
    runUntil([] { return false; }, 10);

    std::ifstream file(recording, std::ios::binary);
    std::vector<std::int16_t> samples;
    for (std::int16_t sample; file.read(reinterpret_cast<char*>(&sample), sizeof sample);)
        samples.push_back(sample);
    std::remove(recording.c_str());
    ASSERT_GT(samples.size(), 48000u * 4);
    // The loudest second: its level and its pitch (zero crossings).
    double bestRms = 0;
    std::size_t bestCrossings = 0;
    for (std::size_t start = 0; start + 48000 <= samples.size(); start += 12000) {
        double sum = 0;
        std::size_t crossings = 0;
        for (std::size_t i = start; i < start + 48000; ++i) {
            sum += double(samples[i]) * samples[i];
            if (i > start && (samples[i - 1] < 0) != (samples[i] < 0))
                ++crossings;
        }
        double rms = std::sqrt(sum / 48000) / 32768;
        if (rms > bestRms) {
            bestRms = rms;
            bestCrossings = crossings;
        }
    }
    EXPECT_GT(bestRms, 0.1);
    EXPECT_NEAR(double(bestCrossings), 2000, 60);
}

// The mixer shows the movie's sound, played by the web process, under the
// application's name and icon.
TEST_F(FlashViewTest, TheMoviesSoundIsTheApplicationsOnTheSoundServer)
{
    if (!std::getenv("PULSE_SERVER"))
        GTEST_SKIP() << "no test sound server";
    std::string folder = "file:///srv/course/";
    view->loadMovieAtURLWithBaseURL(toneMovie(5), *URL::URLWithString(folder + "Tone.swf"),
        *URL::URLWithString(folder));
    // The web process's stream, one block of pactl's list (the test
    // environment's microphone plays through the server as well).
    std::string stream;
    auto playing = [&] {
        gchar* out = nullptr;
        std::string streams;
        if (g_spawn_command_line_sync("pactl list sink-inputs", &out, nullptr, nullptr, nullptr) && out)
            streams = out;
        g_free(out);
        for (std::size_t start = streams.find("Sink Input #"); start != std::string::npos;) {
            const std::size_t next = streams.find("Sink Input #", start + 1);
            std::string block = streams.substr(start, next == std::string::npos ? next : next - start);
            if (block.find("application.process.binary = \"WebKitWebProcess\"") != std::string::npos) {
                stream = block;
                return true;
            }
            start = next;
        }
        return false;
    };
    ASSERT_TRUE(runUntil(playing, 10)) << "no stream of the web process on the server";
    EXPECT_NE(stream.find("application.name = \"" GG_APP_NAME "\""), std::string::npos) << stream;
    EXPECT_NE(stream.find("application.icon_name = \"" GG_APP_ID "\""), std::string::npos) << stream;
}

TEST_F(FlashViewTest, TheViewFollowsItsFrame)
{
    view->setFrame({{0, 0}, {200, 100}});
    ASSERT_TRUE(runUntil(
        [&] {
            GtkAllocation allocation;
            gtk_widget_get_allocation(dynamic_cast<linux_window::NativeView&>(*view).widget(), &allocation);
            return allocation.width == 200 && allocation.height == 100 && allocation.y == 140;
        },
        5));
    EXPECT_EQ(view->frame(), (Rect {{0, 0}, {200, 100}}));
    EXPECT_EQ(view->bounds(), (Rect {{0, 0}, {200, 100}}));
}

// A player folder that is missing, or lacks the player's scripts, shows
// nothing; the log names the file that is not there.
TEST_F(FlashViewTest, AMissingPlayerFileIsNamedInTheLog)
{
    const test_support::TempFolder players {"gg-player"};
    const std::filesystem::path& scratch = players.path();
    const std::filesystem::path withoutScripts = scratch / "without-scripts";
    std::filesystem::create_directories(withoutScripts);
    std::filesystem::copy_file(std::filesystem::path(GG_TEST_FLASH_PLUGIN_DIR) / "player.html",
        withoutScripts / "player.html");
    std::filesystem::copy_file(std::filesystem::path(GG_TEST_FLASH_PLUGIN_DIR) / "player.js",
        withoutScripts / "player.js");
    struct Case {
        std::filesystem::path folder;
        std::filesystem::path missing;
    };
    for (const Case& c : {Case {scratch / "absent", scratch / "absent" / "player.html"},
             Case {withoutScripts, withoutScripts / "ruffle" / "ruffle.js"}}) {
        const std::string line = "Flash player file missing: " + c.missing.string();
        player.setFlashPluginPath(c.folder.string());
        view.reset();
        view = ESFlashView::initWithFrame(window->contentView().bounds());
        view->setDelegate(&delegate);
        window->contentView().addSubview(*view);
        log.lines.clear();
        view->loadMovieAtURLWithBaseURL(mainMovie(), *URL::URLWithString("file:///srv/Main.swf"),
            *URL::URLWithString("file:///srv/"));
        EXPECT_TRUE(
            runUntil([&] { return std::find(log.lines.begin(), log.lines.end(), line) != log.lines.end(); }, 20))
            << line << " not in " << testing::PrintToString(log.lines);
    }
}

// Ruffle would make a function call of the movie into script built from its
// name; the page keeps every name from being evaluated. Each name here would
// run (or fail to) as script and so never reach the delegate as it is.
TEST_F(FlashViewTest, FunctionNamesThatAreScriptReachTheDelegateWordForWord)
{
    const std::vector<std::string> names = {"alert(1)", "(function () { throw new Error(1); })",
        "doExit(); window.close", "a\"b'c\\d`${x}`", "glyphGroveHost.start", ")(", "doExit"};
    swfgen::Bytes movie = movieWithScript([&](swfgen::Actions& a) {
        for (const std::string& name : names)
            evaluate(a, externalCall(name, {lit("x")}));
        // Half a surrogate pair, made at run time: the call still arrives
        // (the player hands it over as U+FFFD).
        evaluate(a,
            externalCall(concat({lit("half"), callMethod(var("String"), "fromCharCode", {lit(0xD800)})}), {lit("x")}));
        evaluate(a, externalCall("namesDone", {}));
    });
    std::string folder = "file:///srv/course/";
    view->loadMovieAtURLWithBaseURL(movie, *URL::URLWithString(folder + "Main.swf"), *URL::URLWithString(folder));
    ASSERT_TRUE(runUntil([&] { return delegate.has(delegate.calls, "namesDone"); }, 120))
        << testing::PrintToString(delegate.calls);

    std::vector<std::string> expected;
    for (const std::string& name : names)
        expected.push_back(name + " x");
    expected.push_back("half\xEF\xBF\xBD x");
    expected.push_back("namesDone");
    EXPECT_EQ(delegate.calls, expected);
}

// A variable set during an FS command is the one the movie reads in its
// next action and on the next frame, in movies of every AS2 version; what
// the movie assigns itself stays until the host sets it again, and a
// variable set at any other time arrives as well.
class FlashViewVariables : public FlashViewTest, public testing::WithParamInterface<int> { };

TEST_P(FlashViewVariables, ArriveBeforeTheCommandReturnsAndOnTheNextFrame)
{
    const std::string lips(kFlashLipSyncVariable);
    swfgen::Bytes movie = movieWithScript(
        [&](swfgen::Actions& a) {
            fsCommand(a, lit("LIPSYNC"), lit("one"));
            report(a, "readNow", member(var("_level0"), lips));
            setMember(a, var("_level0"), lips, lit("mine"));
            report(a, "own", member(var("_level0"), lips));
            fsCommand(a, lit("LIPSYNC"), lit(""));
            report(a, "empty", concat({lit("["), member(var("_level0"), lips), lit("]")}));
            fsCommand(a, lit("LIPSYNC"), lit("two"));
            setMember(a, var("_level0"), "onEnterFrame", function({}, [lips](swfgen::Actions& body) {
                ifElse(body, logicalNot(member(var("_level0"), "nextReported")), [lips](swfgen::Actions& then) {
                    report(then, "nextFrame", member(var("_level0"), lips));
                    setMember(then, var("_level0"), "nextReported", lit(swfgen::Boolean {true}));
                });
                ifElse(body,
                    logicalNot(
                        binary(member(var("_level0"), lips), swfgen::Op::Equals2, member(var("_level0"), "lastLips"))),
                    [lips](swfgen::Actions& then) {
                        setMember(then, var("_level0"), "lastLips", member(var("_level0"), lips));
                        report(then, "changed", member(var("_level0"), lips));
                    });
                ifElse(body,
                    logicalNot(
                        binary(member(var("_level0"), "otherVar"), swfgen::Op::Equals2, lit(swfgen::Undefined {}))),
                    [](swfgen::Actions& then) {
                        ifElse(then, logicalNot(member(var("_level0"), "otherReported")), [](swfgen::Actions& first) {
                            report(first, "other", member(var("_level0"), "otherVar"));
                            setMember(first, var("_level0"), "otherReported", lit(swfgen::Boolean {true}));
                        });
                    });
            }));
        },
        std::uint8_t(GetParam()));
    std::string folder = "file:///srv/course/";
    view->loadMovieAtURLWithBaseURL(movie, *URL::URLWithString(folder + "Main.swf"), *URL::URLWithString(folder));
    ASSERT_TRUE(runUntil([&] { return delegate.has(delegate.reports, "nextFrame=two"); }, 120))
        << "reports: " << testing::PrintToString(delegate.reports) << " log: " << testing::PrintToString(log.lines);
    ASSERT_GE(delegate.reports.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(delegate.reports.begin(), delegate.reports.begin() + 4),
        (std::vector<std::string> {"readNow=one", "own=mine", "empty=[]", "nextFrame=two"}));

    view->setVariableToValue(lips, "set later");
    EXPECT_TRUE(runUntil([&] { return delegate.has(delegate.reports, "changed=set later"); }, 10))
        << testing::PrintToString(delegate.reports);
    view->setVariableToValue("otherVar", "plain");
    EXPECT_TRUE(runUntil([&] { return delegate.has(delegate.reports, "other=plain"); }, 10))
        << testing::PrintToString(delegate.reports);
}

INSTANTIATE_TEST_SUITE_P(SwfVersions, FlashViewVariables, testing::Values(6, 7, 8, 10),
    [](const testing::TestParamInfo<int>& version) { return "Version" + std::to_string(version.param); });

// The main movie knows its own place: _url is the scheme form of its file,
// a URL built from it reaches the delegate as a file URL beside the movie,
// and it reports its own size, not that of the file with the host's action.
TEST_F(FlashViewTest, TheMainMovieKnowsItsPlaceAndItsSize)
{
    swfgen::Bytes movie = movieWithScript([](swfgen::Actions& a) {
        evaluate(a,
            externalCall("where",
                {var("_url"), member(var("_root"), "_url"), callMethod(var("_level0"), "getBytesTotal", {}),
                    callMethod(var("_level0"), "getBytesLoaded", {})}));
        setLocal(a, "url", member(var("_level0"), "_url"));
        setLocal(a, "folder",
            callMethod(var("url"), "substr",
                {lit(0), binary(callMethod(var("url"), "lastIndexOf", {lit("/")}), swfgen::Op::Add2, lit(1))}));
        evaluate(a, callMethod(var("_level0"), "createEmptyMovieClip", {lit("sibling"), lit(7)}));
        evaluate(a,
            callMethod(member(var("_level0"), "sibling"), "loadMovie", {concat({var("folder"), lit(kChildPath)})}));
    });
    const std::uint32_t declared = std::uint32_t(movie[4]) | std::uint32_t(movie[5]) << 8
        | std::uint32_t(movie[6]) << 16 | std::uint32_t(movie[7]) << 24;
    std::string folder = "file:///srv/course/Contents/Resources/";
    view->loadMovieAtURLWithBaseURL(movie, *URL::URLWithString(folder + "GlyphGrove.swf"), *URL::URLWithString(folder));
    ASSERT_TRUE(runUntil([&] { return delegate.has(delegate.calls, "childLoaded"); }, 120))
        << "calls: " << testing::PrintToString(delegate.calls)
        << " streams: " << testing::PrintToString(delegate.streams);
    const std::string url = "flashplayer://bundle/srv/course/Contents/Resources/GlyphGrove.swf";
    const std::string size = std::to_string(declared);
    EXPECT_TRUE(delegate.has(delegate.calls, "where " + url + " " + url + " " + size + " " + size))
        << testing::PrintToString(delegate.calls);
    EXPECT_EQ(delegate.streams, (std::vector<std::string> {folder + kChildPath}));
}

// The names that for..in lists of OBJECT, each followed by a comma.
Expr enumerated(const Expr& object)
{
    return [object](swfgen::Actions& a) {
        using swfgen::Op;
        // In _global: a variable of the timeline would be listed itself.
        setMember(a, var("_global"), "listed", lit(""));
        object(a);
        a.op(Op::Enumerate2);
        auto loop = a.newLabel();
        auto done = a.newLabel();
        a.bind(loop).op(Op::PushDuplicate).push({swfgen::Null {}}).op(Op::Equals2).ifTrue(done);
        a.push({","}).op(Op::Add2);
        member(var("_global"), "listed")(a);
        a.op(Op::StackSwap).op(Op::Add2);
        var("_global")(a);
        a.op(Op::StackSwap).push({"listed"}).op(Op::StackSwap).op(Op::SetMember);
        a.jump(loop).bind(done).op(Op::Pop);
        member(var("_global"), "listed")(a);
    };
}

// What the host adds to the main movie is nowhere to be seen: the live
// variable is not listed before the host sets it (and is once it has, before
// the movie reads it), and level 0's size is the movie's own wherever the
// movie asks: the clips' functions, called on level 0 or through the
// prototype, and MovieClipLoader's progress of level 0 by clip, path or
// number; the functions replaced to answer it are not listed either.
TEST_F(FlashViewTest, WhatTheHostAddsToTheMainMovieStaysInvisible)
{
    const std::string lips(kFlashLipSyncVariable);
    auto loader = [](swfgen::Actions& a) { a.push({0}).push({"MovieClipLoader"}).op(swfgen::Op::NewObject); };
    auto progressOf = [&](Expr target, const std::string& field) {
        return member(callMethod(loader, "getProgress", {std::move(target)}), field);
    };
    swfgen::Bytes movie = movieWithScript([&](swfgen::Actions& a) {
        report(a, "rootBefore", enumerated(var("_root")));
        report(a, "prototypes",
            concat({enumerated(member(var("MovieClip"), "prototype")), lit("|"),
                enumerated(member(var("MovieClipLoader"), "prototype"))}));
        report(a, "sizes",
            concat(
                {callMethod(member(member(var("MovieClip"), "prototype"), "getBytesTotal"), "call", {var("_level0")}),
                    lit(" "), callMethod(var("_root"), "getBytesTotal", {}), lit(" "),
                    callMethod(var("_level0"), "getBytesLoaded", {}), lit(" "),
                    progressOf(var("_level0"), "bytesTotal"), lit(" "), progressOf(var("_level0"), "bytesLoaded"),
                    lit(" "), progressOf(lit("_level0"), "bytesTotal"), lit(" "), progressOf(lit(0), "bytesTotal"),
                    lit(" "), callMethod(var("_level0"), "hasOwnProperty", {lit("getBytesTotal")})}));
        // Set by the host during the command; the movie does not read it.
        fsCommand(a, lit("LIPSYNC"), lit("lips"));
        setMember(a, var("_level0"), "onEnterFrame",
            function({}, [](swfgen::Actions& body) { report(body, "rootAfter", enumerated(var("_root"))); }));
    });
    const std::uint32_t declared = std::uint32_t(movie[4]) | std::uint32_t(movie[5]) << 8
        | std::uint32_t(movie[6]) << 16 | std::uint32_t(movie[7]) << 24;
    std::string folder = "file:///srv/course/";
    view->loadMovieAtURLWithBaseURL(movie, *URL::URLWithString(folder + "Main.swf"), *URL::URLWithString(folder));
    auto listedAfter = [&] {
        return std::any_of(delegate.reports.begin(), delegate.reports.end(), [&](const std::string& line) {
            return line.rfind("rootAfter=", 0) == 0 && line.find(lips + ",") != std::string::npos;
        });
    };
    ASSERT_TRUE(runUntil(listedAfter, 120))
        << "reports: " << testing::PrintToString(delegate.reports) << " log: " << testing::PrintToString(log.lines);
    ASSERT_GE(delegate.reports.size(), 3u);
    EXPECT_EQ(delegate.reports[0].rfind("rootBefore=", 0), 0u);
    EXPECT_EQ(delegate.reports[0].find(lips), std::string::npos) << delegate.reports[0];
    EXPECT_EQ(delegate.reports[1], "prototypes=|");
    // The clips count the uncompressed length, the loader the file's.
    const std::string size = std::to_string(declared);
    const std::string file = std::to_string(movie.size());
    EXPECT_EQ(delegate.reports[2],
        "sizes=" + size + " " + size + " " + size + " " + file + " " + file + " " + file + " " + file + " false");
}

Expr typeOf(const Expr& value)
{
    return [value](swfgen::Actions& a) {
        value(a);
        a.op(swfgen::Op::TypeOf);
    };
}

// MovieClipLoader's getProgress, as the host replaces it, runs nothing of the
// movie's to find out whether it is asked about level 0 (the player alone
// never calls an object's toString there), gives every argument to the
// player's own function as it was given, and still answers level 0 by clip,
// path and number with the movie's own size.
TEST_F(FlashViewTest, TheLoadersProgressCallsNothingOfTheMoviesAndPassesItsArgumentsOn)
{
    auto loader = [](swfgen::Actions& a) { a.push({0}).push({"MovieClipLoader"}).op(swfgen::Op::NewObject); };
    auto progressOf = [&](const std::vector<Expr>& arguments, const std::string& field) {
        return member(callMethod(loader, "getProgress", arguments), field);
    };
    swfgen::Bytes movie = movieWithScript([&](swfgen::Actions& a) {
        setLocal(a, "named", construct("Object", {}));
        setMember(a, var("named"), "toString", function({}, [](swfgen::Actions& body) {
            evaluate(body, externalCall("toStringCalled", {}));
            body.push({"_level0"}).op(swfgen::Op::Return);
        }));
        setMember(a, var("named"), "valueOf", function({}, [](swfgen::Actions& body) {
            evaluate(body, externalCall("valueOfCalled", {}));
            body.push({0}).op(swfgen::Op::Return);
        }));
        report(a, "object", typeOf(callMethod(loader, "getProgress", {var("named")})));
        report(a, "none", typeOf(callMethod(loader, "getProgress", {})));
        report(a, "more",
            concat({progressOf({var("_level0"), var("named")}, "bytesTotal"), lit(" "),
                progressOf({lit("_root")}, "bytesTotal"), lit(" "), progressOf({lit(0.5)}, "bytesTotal"), lit(" "),
                typeOf(progressOf({lit("_level9")}, "bytesTotal"))}));
        evaluate(a, externalCall("done", {}));
    });
    std::string folder = "file:///srv/course/";
    view->loadMovieAtURLWithBaseURL(movie, *URL::URLWithString(folder + "Main.swf"), *URL::URLWithString(folder));
    ASSERT_TRUE(runUntil([&] { return delegate.has(delegate.calls, "done"); }, 120))
        << "reports: " << testing::PrintToString(delegate.reports) << " log: " << testing::PrintToString(log.lines);
    EXPECT_FALSE(delegate.has(delegate.calls, "toStringCalled")) << testing::PrintToString(delegate.calls);
    EXPECT_FALSE(delegate.has(delegate.calls, "valueOfCalled")) << testing::PrintToString(delegate.calls);
    const std::string file = std::to_string(movie.size());
    EXPECT_EQ(delegate.reports,
        (std::vector<std::string> {"object=undefined", "none=undefined",
            "more=" + file + " " + file + " " + file + " undefined"}));
}

// Another movie loaded into level 0 in place of the main one gets the
// player's own functions back at its first call of one of them (the host's
// were the doctored movie's) and its own sizes from them.
TEST_F(FlashViewTest, TheHostsSizeFunctionsGoWithTheMovieTheyWereAddedTo)
{
    constexpr const char* kReplacementPath = "data/Replacement.swf";
    swfgen::Bytes replacement = movieWithScript([](swfgen::Actions& a) {
        evaluate(a, callMethod(var("_level0"), "getBytesTotal", {}));
        report(a, "replaced",
            concat({binary(member(member(var("MovieClip"), "prototype"), "getBytesTotal"), swfgen::Op::Equals2,
                        member(var("_global"), "hostTotal")),
                lit(" "),
                binary(member(member(var("MovieClipLoader"), "prototype"), "getProgress"), swfgen::Op::Equals2,
                    member(var("_global"), "hostProgress")),
                lit(" "), callMethod(var("_level0"), "getBytesTotal", {})}));
        evaluate(a, externalCall("replacementDone", {}));
    });
    delegate.streamer = [&replacement](PluginStream& stream) {
        if (stream.requestURL().absoluteString().find(kReplacementPath) == std::string::npos)
            return;
        stream.startStreamWithResponse(
            {stream.requestURL(), std::nullopt, std::int64_t(replacement.size()), std::nullopt});
        stream.receivedData(replacement);
        stream.finishedLoadingWithData(nullptr);
    };
    swfgen::Bytes movie = movieWithScript([](swfgen::Actions& a) {
        setMember(a, var("_global"), "hostTotal", member(member(var("MovieClip"), "prototype"), "getBytesTotal"));
        setMember(a, var("_global"), "hostProgress",
            member(member(var("MovieClipLoader"), "prototype"), "getProgress"));
        a.getUrl(kReplacementPath, "_level0");
    });
    std::string folder = "file:///srv/course/";
    view->loadMovieAtURLWithBaseURL(movie, *URL::URLWithString(folder + "Main.swf"), *URL::URLWithString(folder));
    ASSERT_TRUE(runUntil([&] { return delegate.has(delegate.calls, "replacementDone"); }, 120))
        << "reports: " << testing::PrintToString(delegate.reports)
        << " streams: " << testing::PrintToString(delegate.streams) << " log: " << testing::PrintToString(log.lines);
    const std::uint32_t declared = std::uint32_t(replacement[4]) | std::uint32_t(replacement[5]) << 8
        | std::uint32_t(replacement[6]) << 16 | std::uint32_t(replacement[7]) << 24;
    EXPECT_EQ(delegate.reports, (std::vector<std::string> {"replaced=false false " + std::to_string(declared)}));
}

// V, nested DEPTH arrays deep: [[[...[0]...]]].
void nestArrays(swfgen::Actions& a, int depth)
{
    setLocal(a, "v", lit(0));
    setLocal(a, "i", lit(0));
    auto loop = a.newLabel();
    auto done = a.newLabel();
    a.bind(loop);
    logicalNot(binary(var("i"), swfgen::Op::Less2, lit(depth)))(a);
    a.ifTrue(done);
    setLocal(a, "w", construct("Array", {}));
    setMember(a, var("w"), "0", var("v"));
    setLocal(a, "v", var("w"));
    setLocal(a, "i", binary(var("i"), swfgen::Op::Add2, lit(1)));
    a.jump(loop).bind(done);
}

// Arguments nested past the page's bound (1,000 arrays in one another) make a
// failed call, answered null without asking the delegate, and a line in the
// log; the player plays on. (Much deeper, 10,000, the player itself traps
// copying the value, before the page is called: nothing there for the page
// to bound.)
TEST_F(FlashViewTest, ACallWhoseArgumentsNestPastTheBoundIsAnsweredAsAFailedOne)
{
    swfgen::Bytes movie = movieWithScript([&](swfgen::Actions& a) {
        nestArrays(a, 1000);
        setLocal(a, "within", externalCall("within", {var("v")}));
        nestArrays(a, 1001);
        setLocal(a, "past", externalCall("past", {lit("first"), var("v")}));
        evaluate(a, externalCall("after", {typeOf(var("within")), typeOf(var("past"))}));
    });
    std::string folder = "file:///srv/course/";
    view->loadMovieAtURLWithBaseURL(movie, *URL::URLWithString(folder + "Main.swf"), *URL::URLWithString(folder));
    ASSERT_TRUE(runUntil([&] { return !delegate.calls.empty() && delegate.calls.back().rfind("after", 0) == 0; }, 120))
        << testing::PrintToString(log.lines);
    ASSERT_EQ(delegate.calls.size(), 2u);
    EXPECT_EQ(delegate.calls[0], "within " + std::string(1000, '[') + "0" + std::string(1000, ']'));
    EXPECT_EQ(delegate.calls[1], "after string null");
    EXPECT_TRUE(std::any_of(log.lines.begin(), log.lines.end(), [](const std::string& line) {
        return line.find("call of past has arguments nested deeper than 1000: answered as a failed call")
            != std::string::npos;
    })) << testing::PrintToString(log.lines);
    EXPECT_EQ(delegate.losses, 0);
}

// A movie that reports each start of its own.
swfgen::Bytes startingMovie()
{
    return movieWithScript([](swfgen::Actions& a) { evaluate(a, externalCall("started", {})); });
}

TEST_F(FlashViewTest, AfterItsWebProcessDiesTheMovieStartsAgain)
{
    std::string folder = "file:///srv/course/";
    view->loadMovieAtURLWithBaseURL(startingMovie(), *URL::URLWithString(folder + "Main.swf"),
        *URL::URLWithString(folder));
    auto starts = [&] { return std::count(delegate.calls.begin(), delegate.calls.end(), "started"); };
    ASSERT_TRUE(runUntil([&] { return starts() == 1; }, 120)) << testing::PrintToString(log.lines);

    ASSERT_EQ(killThePlayersWebProcess(), 1);
    ASSERT_TRUE(runUntil([&] { return starts() == 2; }, 60)) << testing::PrintToString(log.lines);
    auto crashLines = std::count_if(log.lines.begin(), log.lines.end(),
        [](const std::string& line) { return line.find("web process") != std::string::npos; });
    EXPECT_EQ(crashLines, 1) << testing::PrintToString(log.lines);
    EXPECT_EQ(delegate.losses, 1);
}

// A real trap of WebAssembly on the page, outside any call that could catch
// it: a module whose one function runs "unreachable", called from a timer.
void trapOnThePage(ESFlashView& view)
{
    const char* script = "WebAssembly.instantiate(new Uint8Array([0, 97, 115, 109, 1, 0, 0, 0, 1, 4, 1, 96, 0, 0, 3, 2,"
                         " 1, 0, 7, 5, 1, 1, 116, 0, 0, 10, 5, 1, 3, 0, 0, 11]))"
                         ".then(({instance}) => setTimeout(instance.exports.t, 0));";
    webkit_web_view_evaluate_javascript(webViewOf(view), script, -1, nullptr, nullptr, nullptr, nullptr, nullptr);
}

TEST_F(FlashViewTest, APlayerStoppedByATrapStartsAgainInANewWebProcess)
{
    std::string folder = "file:///srv/course/";
    view->loadMovieAtURLWithBaseURL(startingMovie(), *URL::URLWithString(folder + "Main.swf"),
        *URL::URLWithString(folder));
    auto starts = [&] { return std::count(delegate.calls.begin(), delegate.calls.end(), "started"); };
    ASSERT_TRUE(runUntil([&] { return starts() == 1; }, 120)) << testing::PrintToString(log.lines);

    const std::vector<pid_t> before = webProcesses();
    ASSERT_FALSE(before.empty());
    trapOnThePage(*view);
    ASSERT_TRUE(runUntil([&] { return starts() == 2; }, 60)) << testing::PrintToString(log.lines);
    // In a web process of its own: the one that trapped has ended.
    const std::vector<pid_t> after = webProcesses();
    EXPECT_TRUE(std::any_of(before.begin(), before.end(),
        [&](pid_t pid) { return std::find(after.begin(), after.end(), pid) == after.end(); }))
        << testing::PrintToString(before) << " then " << testing::PrintToString(after);
    auto stopLines = std::count_if(log.lines.begin(), log.lines.end(), [](const std::string& line) {
        return line.find("the player stopped (RuntimeError") != std::string::npos
            && line.find("starting the movie again") != std::string::npos;
    });
    EXPECT_EQ(stopLines, 1) << testing::PrintToString(log.lines);
    EXPECT_EQ(delegate.losses, 1);
}

// A request whose answer waits while the main loop turns (a web fetch that
// stalls, a contained stream waiting for room, a function call), its page
// lost meanwhile (the web process killed, or the page reloaded): the engine
// stops the request and lets go of it, and the view answers it no more; the
// delegate is told of the loss, the wait ends and the movie starts again.
// Each case in a view of its own (a view ends the application at its third
// loss within a minute).
enum class Wait { WebFetch, RoomInTheQueue, FunctionCall };
enum class Loss { Killed, Reloaded };
struct LostPageCase {
    const char* name;
    Wait wait;
    Loss loss;
};

class FlashViewLostPage : public FlashViewTest, public testing::WithParamInterface<LostPageCase> { };

TEST_P(FlashViewLostPage, ARequestWhosePageIsLostWhileItWaitsIsNotAnswered)
{
    ::setenv("no_proxy", "127.0.0.1", 1);
    content_test::LoopbackServer server;
    const LostPageCase& c = GetParam();
    const std::string stall = server.url("/stall");
    bool lost = false;
    bool returned = false;
    double waited = 0;
    auto losePage = [&] {
        lost = true;
        if (c.loss == Loss::Killed)
            EXPECT_EQ(killThePlayersWebProcess(), 1);
        else
            webkit_web_view_reload(webViewOf(*view));
    };
    auto timed = [&](const std::function<void()>& wait) {
        const gint64 start = g_get_monotonic_time();
        wait();
        waited = double(g_get_monotonic_time() - start) / 1e6;
        returned = true;
    };
    linux_services::SoupURLLoader loader(linux_services::FetchLimits {.totalSeconds = 3});
    delegate.passThrough = [&](ESFlashView&) {
        if (lost)
            return;
        losePage();
        timed([&] { EXPECT_FALSE(loader.dataWithContentsOfURL(*URL::URLWithString(stall))); });
    };
    delegate.streamer = [&](PluginStream& stream) {
        const std::string& url = stream.requestURL().absoluteString();
        if (url.rfind("http://", 0) == 0) {
            delegate.passThrough(*view);
            return;
        }
        if (lost || url.find("Child.swf") == std::string::npos)
            return;
        const std::size_t length = std::size_t(64) << 20;
        stream.startStreamWithResponse({stream.requestURL(), std::nullopt, std::int64_t(length), std::nullopt});
        const swfgen::Bytes block(std::size_t(1) << 20, 0);
        stream.receivedData(block);
        losePage();
        // More than the queue holds: the stream waits for room until the
        // engine stops reading.
        timed([&] {
            for (std::size_t sent = block.size(); sent < length; sent += block.size())
                stream.receivedData(block);
            stream.finishedLoadingWithData(nullptr);
        });
    };
    delegate.duringCall = [&](const std::string& name) {
        if (name != "hold" || lost)
            return;
        losePage();
        timed([&] { runUntil([&] { return delegate.losses > 0; }, 20); });
    };
    swfgen::Bytes movie = movieWithScript([&](swfgen::Actions& a) {
        evaluate(a, externalCall("started", {}));
        switch (c.wait) {
        case Wait::WebFetch:
            a.getUrl(stall, "_level2");
            break;
        case Wait::RoomInTheQueue:
            a.getUrl(kChildPath, "_level1");
            break;
        case Wait::FunctionCall:
            evaluate(a, externalCall("hold", {}));
            break;
        }
    });
    GLibComplaints complaints;
    std::string folder = "file:///srv/course/";
    view->loadMovieAtURLWithBaseURL(movie, *URL::URLWithString(folder + "Main.swf"), *URL::URLWithString(folder));
    auto starts = [&] { return std::count(delegate.calls.begin(), delegate.calls.end(), "started"); };
    ASSERT_TRUE(runUntil([&] { return returned && starts() == 2; }, 120))
        << "calls: " << testing::PrintToString(delegate.calls) << " log: " << testing::PrintToString(log.lines);
    // Whatever the engine did with the request, the view answered none
    // that it had let go of (it checks each object handed to it).
    runUntil([] { return false; }, 0.5);
    EXPECT_TRUE(std::none_of(complaints.messages.begin(), complaints.messages.end(), [](const std::string& message) {
        return message.find("URI_SCHEME_REQUEST") != std::string::npos;
    })) << testing::PrintToString(complaints.messages);
    EXPECT_EQ(delegate.losses, 1) << testing::PrintToString(log.lines);
    // Well within the 30 s the view gives a reader that stops reading.
    EXPECT_LT(waited, 10) << "the wait did not end with the page";
    if (c.loss == Loss::Reloaded) {
        EXPECT_TRUE(delegate.has(log.lines, "Flash player: the page was reloaded; starting the movie again"))
            << testing::PrintToString(log.lines);
    }
}

// A page waiting in a function call is held inside it (the call is a
// synchronous request), so it reloads only after the answer: killed only.
INSTANTIATE_TEST_SUITE_P(Waits, FlashViewLostPage,
    testing::Values(LostPageCase {"StalledWebFetchKilled", Wait::WebFetch, Loss::Killed},
        LostPageCase {"StalledWebFetchReloaded", Wait::WebFetch, Loss::Reloaded},
        LostPageCase {"StreamWaitingForRoomKilled", Wait::RoomInTheQueue, Loss::Killed},
        LostPageCase {"StreamWaitingForRoomReloaded", Wait::RoomInTheQueue, Loss::Reloaded},
        LostPageCase {"FunctionCallKilled", Wait::FunctionCall, Loss::Killed}),
    [](const testing::TestParamInfo<LostPageCase>& lost) { return std::string(lost.param.name); });

// Every compilation of WebAssembly on the page is logged, and every request
// of the page is kept in order.
class PageCompilations {
public:
    explicit PageCompilations(ESFlashView& view)
    {
        m_webView = webViewOf(view);
        const char* script = R"(
            const post = window.fetch.bind(window);
            for (const name of ["compile", "compileStreaming", "instantiate", "instantiateStreaming"]) {
                const original = WebAssembly[name];
                WebAssembly[name] = function (source, ...rest) {
                    if (!(source instanceof WebAssembly.Module))
                        post("/_bridge/log", {method: "POST", body: JSON.stringify({text: "wasm compiled"})});
                    return original.call(WebAssembly, source, ...rest);
                };
            })";
        WebKitUserScript* user = webkit_user_script_new(script, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
            WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
        webkit_user_content_manager_add_script(webkit_web_view_get_user_content_manager(m_webView), user);
        webkit_user_script_unref(user);
        g_signal_connect(m_webView, "resource-load-started", G_CALLBACK(onRequest), this);
    }
    ~PageCompilations() { g_signal_handlers_disconnect_by_data(m_webView, this); }

    std::vector<std::string> requests;

private:
    static void onRequest(WebKitWebView*, WebKitWebResource*, WebKitURIRequest* request, gpointer data)
    {
        static_cast<PageCompilations*>(data)->requests.emplace_back(webkit_uri_request_get_uri(request));
    }
    WebKitWebView* m_webView;
};

// The page compiles the player's module while the player's scripts load: the
// one the player fetched last time, or with none remembered the likeliest;
// the player is handed that module: one fetch and one compilation, before the
// player's core script. A module remembered from another player is only a
// guess: no missing file is reported.
TEST_F(FlashViewTest, ThePlayersModuleIsCompiledOnceAndAheadOfItsScriptsAtTheNextStart)
{
    PageCompilations page(*view);
    // Nothing remembered from the tests before.
    WebKitWebView* webView = webViewOf(*view);
    bool cleared = false;
    webkit_website_data_manager_clear(
        webkit_web_view_get_website_data_manager(webView), WEBKIT_WEBSITE_DATA_LOCAL_STORAGE, 0, nullptr,
        [](GObject*, GAsyncResult*, gpointer done) { *static_cast<bool*>(done) = true; }, &cleared);
    ASSERT_TRUE(runUntil([&] { return cleared; }, 10));
    std::string folder = "file:///srv/course/";
    auto starts = [&] { return std::count(delegate.calls.begin(), delegate.calls.end(), "started"); };
    auto compilations = [&] { return std::count(log.lines.begin(), log.lines.end(), "Flash player: wasm compiled"); };
    auto isModule = [](const std::string& url) { return url.size() > 5 && url.ends_with(".wasm"); };
    // The player's other module: on this engine the player takes the one
    // built for the most features.
    const auto modules
        = platform::linux_flashview::playerModulesIn(std::filesystem::path(GG_TEST_FLASH_PLUGIN_DIR) / "ruffle");
    const auto likeliest = platform::linux_flashview::likeliestPlayerModule(modules);
    ASSERT_EQ(modules.size(), 2u);
    ASSERT_TRUE(likeliest);
    const std::string otherModule
        = "/_player/ruffle/" + (modules[0].fileName == *likeliest ? modules[1].fileName : modules[0].fileName);
    struct Start {
        const char* what;
        std::optional<std::string> remembered; // set before the start; none: as the last start left it
        long modulesFetched;
        long compilations;
        bool aheadOfTheCore;
    };
    const Start launches[] = {
        {"nothing remembered: the likeliest module compiled ahead", std::nullopt, 1, 1, true},
        {"the module remembered: compiled ahead", std::nullopt, 1, 1, true},
        {"a module of another player remembered: the likeliest compiled ahead", "/_player/ruffle/0123456789abcdef.wasm",
            2, 1, true},
        // What the player took before wins over the likeliest; the player
        // then goes its own way (the engine is the same, so this is only
        // after a change of the engine).
        {"the player's other module remembered", otherModule, 2, 2, false},
        {"the player's module remembered again", std::nullopt, 1, 1, true},
    };
    for (long start = 1; const Start& launch : launches) {
        SCOPED_TRACE(launch.what);
        if (launch.remembered) {
            std::string script = "localStorage.setItem('host.playerModule', '" + *launch.remembered + "');";
            bool stored = false;
            webkit_web_view_evaluate_javascript(
                webView, script.c_str(), -1, nullptr, nullptr, nullptr,
                [](GObject*, GAsyncResult*, gpointer done) { *static_cast<bool*>(done) = true; }, &stored);
            ASSERT_TRUE(runUntil([&] { return stored; }, 10));
        }
        page.requests.clear();
        const auto compiledBefore = compilations();
        const std::size_t logBefore = log.lines.size();
        view->loadMovieAtURLWithBaseURL(startingMovie(), *URL::URLWithString(folder + "Main.swf"),
            *URL::URLWithString(folder));
        ASSERT_TRUE(runUntil([&] { return starts() == start; }, 120)) << testing::PrintToString(log.lines);
        ++start;
        // Now and then the player itself traps as it starts, and the page
        // starts again (see APlayerStoppedByATrapStartsAgainInANewWebProcess):
        // such a start fetches and compiles twice, and is not this test's.
        if (std::any_of(log.lines.begin() + std::ptrdiff_t(logBefore), log.lines.end(),
                [](const std::string& line) { return line.find("the player stopped") != std::string::npos; }))
            continue;
        EXPECT_EQ(compilations() - compiledBefore, launch.compilations) << testing::PrintToString(log.lines);
        const auto fetched = std::count_if(page.requests.begin(), page.requests.end(), isModule);
        EXPECT_EQ(fetched, launch.modulesFetched) << testing::PrintToString(page.requests);
        ASSERT_GT(fetched, 0);
        // The module the player itself asked for: the last one fetched.
        auto module = std::find_if(page.requests.rbegin(), page.requests.rend(), isModule).base() - 1;
        auto core = std::find_if(page.requests.begin(), page.requests.end(),
            [](const std::string& url) { return url.find("/ruffle/core.ruffle.") != std::string::npos; });
        ASSERT_NE(core, page.requests.end()) << testing::PrintToString(page.requests);
        EXPECT_EQ(module < core, launch.aheadOfTheCore) << testing::PrintToString(page.requests);
        EXPECT_TRUE(std::none_of(log.lines.begin() + std::ptrdiff_t(logBefore), log.lines.end(),
            [](const std::string& line) { return line.find("missing") != std::string::npos; }))
            << testing::PrintToString(log.lines);
    }
}

// The audio layer of a death test's child: what it was asked to do as the
// child ended goes to standard error, for the parent to read.
test_double::CallLog& childAudioCalls()
{
    static test_double::CallLog calls;
    return calls;
}

void startRecordingInTheChild()
{
    static test_double::FakeAudio audio(childAudioCalls());
    services().audio = &audio;
    std::atexit([] {
        for (const std::string& call : childAudioCalls().calls())
            if (call.rfind("applicationWillTerminate", 0) == 0)
                std::fprintf(stderr, "audio at the end: %s\n", call.c_str());
    });
    FSRef directory;
    const std::string temporary = g_get_tmp_dir();
    FSPathMakeRef(reinterpret_cast<const UInt8*>(temporary.c_str()), &directory, nullptr);
    AudioStreamBasicDescription format;
    format.mSampleRate = 44100.0;
    format.mFormatID = kAudioFormatMPEG4AAC;
    format.mFramesPerPacket = 1024;
    format.mChannelsPerFrame = 2;
    // Left recording: the end of the process is what completes its file.
    auto* recorder = new DCAudioFileRecorder();
    if (recorder->Configure(directory, "flash-view-test-recording", &format) != 0 || recorder->Start() != 0)
        std::_Exit(4);
}

// A text that a death test's child wrote (a matcher of its own, for the
// reason given at AnyOutput).
class OutputContaining final : public testing::MatcherInterface<const std::string&> {
public:
    explicit OutputContaining(std::string text) : m_text(std::move(text)) { }
    bool MatchAndExplain(const std::string& output, testing::MatchResultListener*) const override
    {
        return output.find(m_text) != std::string::npos;
    }
    void DescribeTo(std::ostream* os) const override { *os << "output containing " << m_text; }

private:
    std::string m_text;
};

// The third loss of the player within a minute ends the application with
// status 1, the way every end goes: a recording under way is completed.
TEST_F(FlashViewTest, AWebProcessThatKeepsDyingEndsTheApplication)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    std::string folder = "file:///srv/course/";
    auto crashThreeTimes = [&] {
        startRecordingInTheChild();
        view->loadMovieAtURLWithBaseURL(startingMovie(), *URL::URLWithString(folder + "Main.swf"),
            *URL::URLWithString(folder));
        for (long crash = 1; crash <= 3; ++crash) {
            if (!runUntil([&] { return std::count(delegate.calls.begin(), delegate.calls.end(), "started") == crash; },
                    120))
                std::_Exit(2); // never started: not the status looked for
            killWebProcesses();
        }
        runUntil([] { return false; }, 30);
        std::_Exit(3);
    };
    EXPECT_EXIT(crashThreeTimes(), testing::ExitedWithCode(1),
        testing::MakeMatcher(new OutputContaining("audio at the end: applicationWillTerminate: ExtAudioFileDispose")));
    std::remove((std::string(g_get_tmp_dir()) + "/flash-view-test-recording").c_str());
}

// A movie that counts its launches in a shared object and reports the count.
swfgen::Bytes launchCountingMovie()
{
    return movieWithScript([](swfgen::Actions& a) {
        setLocal(a, "saved", callMethod(var("SharedObject"), "getLocal", {lit("launches")}));
        ifElse(a, binary(member(member(var("saved"), "data"), "count"), swfgen::Op::Equals2, lit(swfgen::Undefined {})),
            [](swfgen::Actions& then) { setMember(then, member(var("saved"), "data"), "count", lit(0)); });
        setMember(a, member(var("saved"), "data"), "count",
            binary(member(member(var("saved"), "data"), "count"), swfgen::Op::Add2, lit(1)));
        evaluate(a, callMethod(var("saved"), "flush", {}));
        evaluate(a, externalCall("launchCount", {member(member(var("saved"), "data"), "count")}));
    });
}

// Each launch is a process of its own (a death test's child): it plays the
// counting movie, then ends as the application does, with the count as its
// status.
TEST_F(FlashViewTest, WhatAMovieSavesIsThereAtTheNextLaunch)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    gchar* dataHome = g_dir_make_tmp("flash-view-data-XXXXXX", nullptr);
    ASSERT_TRUE(dataHome);
    const char* previous = std::getenv("XDG_DATA_HOME");
    std::optional<std::string> saved = previous ? std::optional<std::string>(previous) : std::nullopt;
    setenv("XDG_DATA_HOME", dataHome, 1);

    auto launch = [&] {
        std::string folder = "file:///srv/course/";
        view->loadMovieAtURLWithBaseURL(launchCountingMovie(), *URL::URLWithString(folder + "Main.swf"),
            *URL::URLWithString(folder));
        if (!runUntil([&] { return delegate.calls.size() == 1; }, 120))
            std::_Exit(100);
        const std::string& call = delegate.calls.front();
        std::fflush(nullptr);
        std::exit(call == "launchCount 1" ? 1 : call == "launchCount 2" ? 2 : 101);
    };
    EXPECT_EXIT(launch(), testing::ExitedWithCode(1), anyOutput()) << "the first launch";
    EXPECT_EXIT(launch(), testing::ExitedWithCode(2), anyOutput()) << "the second launch";

    struct stat folder { };
    std::string made = std::string(dataHome) + "/rhyme-rockets";
    ASSERT_EQ(stat(made.c_str(), &folder), 0);
    EXPECT_EQ(folder.st_mode & 0777, 0700u);

    if (saved)
        setenv("XDG_DATA_HOME", saved->c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
    removeTree(dataHome);
    g_free(dataHome);
}
