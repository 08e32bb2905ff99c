// The movie's function calls and FS commands with arbitrary names and
// arguments, against a platform that checks what reaches it.
#include "bridge/FSCommandDispatch.h"
#include "bridge/FunctionCallDispatch.h"
#include "platform/Bundle.h"
#include "platform/Services.h"
#include "platform/SystemLog.h"
#include "platform/Workspace.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

// commandName picks from this table by index 0 to 8, and the checks use it to decide whether a
// name is known, so a new function name needs both the array size and that range changed.
constexpr std::array<std::string_view, 9> kFunctionNames {"doExit", "doMinimize", "doMaximize", "goWeb", "doStartRec",
    "doStopRec", "doPlayRec", "doStopPlayRec", "resetRec"};

// All actions share one counter, so the checks prove how many actions a command caused, not which
// one.
class CountingTarget final : public bridge::MovieCommandTarget {
public:
    void exitApplication() override { ++actions; }
    void goPrevScreenMode() override { ++actions; }
    void goFullScreenMode() override { ++actions; }
    void StartRecording() override { ++actions; }
    void StopRecording() override { ++actions; }
    void PlayRecording() override { ++actions; }
    void StopPlayRecording() override { ++actions; }
    void ResetRecording() override { ++actions; }
    int actions = 0;
};

// Keeps the latest line and a count, so a check can tell a single correct line from a repeated
// one.
class LastLine final : public platform::SystemLog {
public:
    void write(std::string_view text) override
    {
        line = text;
        ++lines;
    }
    std::string line;
    int lines = 0;
};

class CheckingWorkspace final : public platform::Workspace {
public:
    platform::BOOL openURL(const platform::URL& url) override
    {
        // Only text that forms a URL, unchanged, ever gets here.
        if (!platform::URL::URLWithString(url.absoluteString()))
            std::abort();
        ++opened;
        // Refusing every open exercises the failure path; callFunction must still give its usual
        // answer.
        return platform::NO;
    }
    int opened = 0;
};

class RecordingView final : public platform::ESFlashView {
public:
    platform::Rect bounds() const override { return {}; }
    platform::Rect frame() const override { return {}; }
    void setFrame(platform::Rect) override { }
    void addSubview(platform::View&) override { }
    void setBackgroundColor(platform::Color) override { }
    void setEnabledSecurity(platform::BOOL) override { }
    void setSendRightClick(platform::BOOL) override { }
    void setDelegate(platform::ESFlashViewDelegate*) override { }
    void loadMovieAtURLWithBaseURL(const platform::Bytes&, const platform::URL&, const platform::URL&) override { }
    void setVariableToValue(const std::string& name, const std::string& value) override
    {
        if (name != bridge::kLipSyncVariable)
            std::abort();
        // Where char is signed, bytes from 128 up are negative and fail the first test; where it
        // is unsigned, the second catches them. Values 48 to 127 pass.
        for (char c : value)
            if (c < '0' || static_cast<unsigned char>(c) > 127)
                std::abort();
        ++variablesSet;
    }
    int variablesSet = 0;
};

// Gives a number, a boolean, a null value or a string of at most 64 bytes with equal choice, so
// commands also meet arguments of a type they don't expect.
platform::Value argument(FuzzedDataProvider& input)
{
    switch (input.ConsumeIntegralInRange(0, 3)) {
    case 0:
        return platform::Value(input.ConsumeFloatingPoint<double>());
    case 1:
        return platform::Value(input.ConsumeBool());
    case 2:
        return platform::Value();
    default:
        return platform::Value(input.ConsumeRandomLengthString(64));
    }
}

// Two independent flips give four shapes: an exact name, a name with a tail such as "doExitx",
// random text alone, or an empty name. The tail may itself be empty, so the checks compare the
// finished name rather than remember which shape was chosen.
std::string commandName(FuzzedDataProvider& input, bool fsCommand)
{
    // Mostly near the real names, so the table and its neighbours are reached.
    std::string name;
    if (input.ConsumeBool())
        name = fsCommand ? (input.ConsumeBool() ? "LIPSYNC" : "doExit")
                         : std::string(kFunctionNames[input.ConsumeIntegralInRange<std::size_t>(0, 8)]);
    if (input.ConsumeBool())
        name += input.ConsumeRandomLengthString(16);
    return name;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    // Lookups find no lip-sync files here; the reader is fuzzed on its own.
    static platform::DirectoryBundle bundle("/nonexistent-gg-bundle");
    LastLine log;
    CheckingWorkspace workspace;
    platform::Services fake;
    fake.log = &log;
    fake.mainBundle = &bundle;
    fake.workspace = &workspace;
    // Declared after the services it installs, so it is destroyed before them and the installed
    // set never outlives the objects it points to.
    platform::ScopedServices scope(fake);

    CountingTarget target;
    RecordingView view;
    // The kind is drawn before the name because commandName needs it to choose between the two
    // sets of real names.
    bool fsCommand = input.ConsumeBool();
    std::string name = commandName(input, fsCommand);
    std::vector<platform::Value> arguments;
    for (int n = input.ConsumeIntegralInRange(0, 4); n > 0; --n)
        arguments.push_back(argument(input));

    if (fsCommand) {
        if (!bridge::invokeFSCommand(target, view, name, arguments).isNull())
            std::abort();
        // Every FS command logs exactly its own name once, whether or not it is a known one.
        if (log.lines != 1 || log.line != name)
            std::abort();
        if (target.actions != (name == "doExit" ? 1 : 0))
            std::abort();
        // One argument of any type is enough for LIPSYNC to set the variable once; with no
        // arguments it must set nothing.
        if (view.variablesSet != (name == "LIPSYNC" && !arguments.empty() ? 1 : 0))
            std::abort();
    } else {
        // The answer is the same for known and unknown names, so the movie can't tell them apart
        // by it.
        if (bridge::callFunction(target, name, arguments) != platform::Value("return to AS"))
            std::abort();
        bool known = false;
        for (std::string_view entry : kFunctionNames)
            known = known || name == entry;
        // goWeb is a known name but goes to the workspace instead of the target, so it must count
        // no action. Function calls, unlike FS commands, log nothing and leave the view alone.
        if (target.actions != (known && name != "goWeb" ? 1 : 0) || log.lines != 0 || view.variablesSet != 0)
            std::abort();
        // This is an upper bound: goWeb may open nothing, for instance when it has no arguments,
        // but no other name may open a URL.
        if (workspace.opened > (name == "goWeb" ? 1 : 0))
            std::abort();
    }
    return 0;
}
