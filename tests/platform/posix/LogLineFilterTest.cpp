/*
 * Checks how log lines are cut, escaped, merged and held to a byte rate before they reach standard
 * error. LogLineFilter is given explicit time points, so seconds pass without waiting. Its
 * linesFor returns what to write now, with any count or summary still owed placed before the new
 * line, and flush returns what is owed when no further line comes. A filter carries its state from
 * call to call, so the steps of a table depend on the steps above them. The SyslogSystemLog tests
 * then follow whole lines to stderr, prefix included, up to process exit.
 */
#include "platform/posix/LogLineFilter.h"
#include "platform/posix/SyslogSystemLog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using platform::posix::LogLineFilter;
using Lines = std::vector<std::string>;
using namespace std::chrono_literals;

TEST(LogLineFilter, ShortLinesPassByteForByteAndLongOnesAreCutAndMarked)
{
    const std::string limit(LogLineFilter::kMaxLineBytes, 'a');
    EXPECT_EQ(LogLineFilter::capped(""), "");
    EXPECT_EQ(LogLineFilter::capped("main movie \x01 %s %@ \xC3\xA9"), "main movie \x01 %s %@ \xC3\xA9");
    EXPECT_EQ(LogLineFilter::capped(limit), limit);
    // One byte over the limit already cuts. The mark gives the length of the line as it came (4096
    // + 1 = 4097), not the length kept, and is added after the 4096 kept bytes, so a cut line is
    // longer than kMaxLineBytes.
    EXPECT_EQ(LogLineFilter::capped(limit + "b"), limit + " [cut: 4097 bytes in all]");
    EXPECT_EQ(LogLineFilter::capped(std::string(16 << 20, 'w')),
        std::string(4096, 'w') + " [cut: 16777216 bytes in all]");
    // A two-byte character across the limit is left out whole.
    const std::string straddling = std::string(LogLineFilter::kMaxLineBytes - 1, 'a') + "\xC3\xA9z";
    // 4095 + 2 + 1 = 4098 bytes. Byte 4096 would be the lead byte \xC3 without its second half, so
    // the cut moves back to 4095 and the output stays valid UTF-8.
    EXPECT_EQ(LogLineFilter::capped(straddling),
        std::string(LogLineFilter::kMaxLineBytes - 1, 'a') + " [cut: 4098 bytes in all]");
}

TEST(LogLineFilter, RepeatsWithinASecondBecomeOneCountedLine)
{
    struct Step {
        const char* text;
        std::chrono::milliseconds at;
        Lines written;
    };
    // The second runs from the last time the line was written, not from its last repeat. "disk
    // full" at 0 ms absorbs 10, 20 and 999 ms, which "other" then reports as 3 more times. Written
    // at 1001 ms, it is due again at exactly 2001 ms, and as nothing was absorbed in between, no
    // count line comes first.
    const Step steps[] = {
        {"disk full", 0ms, {"disk full"}},
        {"disk full", 10ms, {}},
        {"disk full", 20ms, {}},
        {"disk full", 999ms, {}},
        {"other", 1000ms, {"(the line before repeated 3 more times)", "other"}},
        {"disk full", 1001ms, {"disk full"}},
        {"disk full", 2001ms, {"disk full"}}, // a second after the line was written it is written again
        {"disk full", 2002ms, {}},
        {"disk full", 3002ms, {"(the line before repeated 1 more time)", "disk full"}},
        {"Recording stoped.", 3003ms, {"Recording stoped."}},
        {"Recording started...", 3004ms, {"Recording started..."}}, // lines that alternate are all written
        {"Recording stoped.", 3005ms, {"Recording stoped."}},
    };
    LogLineFilter filter;
    const LogLineFilter::Clock::time_point start {};
    for (const Step& step : steps)
        EXPECT_EQ(filter.linesFor(step.text, start + step.at), step.written)
            << step.text << " at " << step.at.count() << " ms";
    // The last step was a new line with no repeat after it, so nothing is owed. The repeat at 3006
    // ms, 1 ms after that line was written, leaves a count that only flush brings out here.
    EXPECT_EQ(filter.flush(), Lines {});
    filter.linesFor("Recording stoped.", start + 3006ms);
    EXPECT_EQ(filter.flush(), Lines {"(the line before repeated 1 more time)"});
}

TEST(LogLineFilter, LongLinesCountAsRepeatsOfTheirCutForm)
{
    LogLineFilter filter;
    const std::string word(1 << 20, 'x');
    EXPECT_EQ(filter.linesFor(word, {}), Lines {LogLineFilter::capped(word)});
    // The marks say 1048576 and 1048577 bytes, so the two cut forms differ although the 4096 kept
    // bytes are the same. Repeats are compared with the mark included.
    EXPECT_EQ(filter.linesFor(word + "y", {}),
        Lines {LogLineFilter::capped(word + "y")}); // another length, another mark
    EXPECT_EQ(filter.linesFor(word + "y", {}), Lines {});
}

TEST(LogLineFilter, PastItsRateLinesAreLeftOutAndCountedInASummary)
{
    const std::string summary = "(3 lines left out: the log writes at most 16384 bytes a second)";
    const auto big = [](char letter) { return std::string(4000, letter); };
    struct Step {
        std::string text;
        std::chrono::milliseconds at;
        Lines written;
    };
    // Each big line costs 4001 bytes with its end, so four make 16,004 and a fifth would make
    // 20,005, past 16384. "short" would still fit at 16,010 but is dropped too, so the log has one
    // gap and not scattered ones. The lines for 'e', "short" and the second 'd' make the 3 of the
    // summary, which comes out before "next".
    const Step steps[] = {
        {big('a'), 0ms, {big('a')}},
        {big('b'), 1ms, {big('b')}},
        {big('c'), 2ms, {big('c')}},
        {big('d'), 3ms, {big('d')}}, // 16,004 bytes with the line ends
        {big('e'), 4ms, {}},
        {"short", 500ms, {}}, // once one is left out, the rest of the second is
        // the last line written, but after lines left out: left out, not a repeat
        {big('d'), 600ms, {}},
        {"next", 1003ms, {summary, "next"}},
        {"next", 1004ms, {}},
        {big('f'), 1005ms, {"(the line before repeated 1 more time)", big('f')}},
    };
    LogLineFilter filter;
    const LogLineFilter::Clock::time_point start {};
    for (const Step& step : steps)
        EXPECT_EQ(filter.linesFor(step.text, start + step.at), step.written)
            << step.text.substr(0, 8) << " at " << step.at.count() << " ms";

    // Many short distinct lines within the rate pass byte for byte.
    Lines logged;
    // At 3 s a new second has begun, so the bytes spent above no longer count. A line here has at
    // most 14 bytes, 15 with its end, so all 400 stay under 6,000 bytes.
    for (int i = 0; i < 400; ++i) {
        logged.push_back("movie " + std::to_string(i) + " \x01\t%s");
        EXPECT_EQ(filter.linesFor(logged.back(), start + 3s), Lines {logged.back()});
    }
}

// The rate counts the bytes the log writes: each line with its prefix and
// its end, the counts and summaries too. Words a movie alternates, or
// repeats, or makes new each time: never more than the rate a second.
TEST(LogLineFilter, TheRateHoldsForTheBytesWrittenPrefixesAndSummariesIncluded)
{
    constexpr std::size_t kPrefix = 20; // "RhymeRockets[12345] "
    struct Flood {
        const char* what;
        std::function<std::string(int)> word;
        bool fillsTheRate; // one word again and again is counted, not written
    };
    const Flood floods[] = {
        {"a and b in turn", [](int i) { return std::string(i % 2 ? "b" : "a"); }, true},
        {"nothing and x in turn", [](int i) { return std::string(i % 2 ? "x" : ""); }, true},
        {"a new short word each time", [](int i) { return "w" + std::to_string(i); }, true},
        {"one word", [](int) { return std::string("a"); }, false},
    };
    for (const Flood& flood : floods) {
        // The filter returns lines without the prefix, so it must be told the prefix length to
        // charge for it. With one-letter words the prefix is most of the cost: 20 + 1 + 1 = 22
        // bytes a line.
        LogLineFilter filter(kPrefix);
        const LogLineFilter::Clock::time_point start {};
        std::size_t worstSecond = 0;
        for (int second = 0; second < 5; ++second) {
            std::size_t written = 0;
            // 20000 words 50 microseconds apart fill one second exactly, the last at 999,950, so
            // each pass of the outer loop adds up one second of the filter's clock.
            for (int i = 0; i < 20000; ++i)
                for (const std::string& line : filter.linesFor(flood.word(i),
                         start + std::chrono::seconds(second) + std::chrono::microseconds(i * 50)))
                    written += kPrefix + line.size() + 1;
            worstSecond = std::max(worstSecond, written);
        }
        EXPECT_LE(worstSecond, LogLineFilter::kRateBytes) << flood.what;
        if (flood.fillsTheRate) {
            // The upper bound alone would also hold for a filter that wrote nothing, so floods of
            // differing words must use more than half the rate.
            EXPECT_GT(worstSecond, LogLineFilter::kRateBytes / 2) << flood.what << ": the rate is used, not starved";
        }
    }
}

// Past the rate, lines in turn are left out and named so, never summed as
// repeats of the line written last.
TEST(LogLineFilter, LinesLeftOutAreNeverCountedAsRepeats)
{
    LogLineFilter filter;
    const LogLineFilter::Clock::time_point start {};
    Lines written;
    // 10000 lines of at least 2 bytes with their ends make 20,000 bytes within half a second, past
    // the rate even with no prefix. When "end" comes at 2 s, the summary must be the line just
    // before it.
    for (int i = 0; i < 10000; ++i)
        for (const std::string& line : filter.linesFor(i % 2 ? "b" : "a", start + std::chrono::microseconds(i * 50)))
            written.push_back(line);
    for (const std::string& line : filter.linesFor("end", start + 2s))
        written.push_back(line);
    EXPECT_TRUE(std::none_of(written.begin(), written.end(), [](const std::string& line) {
        return line.find("repeated") != std::string::npos;
    })) << "a and b in turn never repeat the line before";
    ASSERT_GE(written.size(), 2u);
    EXPECT_NE(written[written.size() - 2].find("lines left out"), std::string::npos) << written[written.size() - 2];
}

TEST(LogLineFilter, TheSummaryOfLinesLeftOutIsFlushed)
{
    LogLineFilter filter;
    for (int i = 0; i < 10; ++i)
        filter.linesFor(std::string(4000, char('a' + i)), {});
    // Ten different lines, 'a' to 'j': four fit in the second and six do not. Handing out the
    // summary also clears it, so a second flush is empty.
    EXPECT_EQ(filter.flush(), Lines {"(6 lines left out: the log writes at most 16384 bytes a second)"});
    EXPECT_EQ(filter.flush(), Lines {});
}

TEST(LogLineFilter, ANulInsideALineIsWrittenEscapedNotCutThere)
{
    LogLineFilter filter;
    // The length 9 is given because a string built from the bare literal would end at the first
    // NUL.
    EXPECT_EQ(filter.linesFor(std::string("LIP\0SYNC\0", 9), {}), Lines {"LIP\\0SYNC\\0"});
    EXPECT_EQ(LogLineFilter::escaped(std::string_view("\0", 1)), "\\0");
}

TEST(SyslogSystemLog, WritesTheLinesToStandardError)
{
    testing::internal::CaptureStderr();
    {
        // The inner scope ends the log's life before the captured text is read. The name given
        // here is not in the output: the expected prefix is built from the running program's short
        // name and its pid.
        platform::posix::SyslogSystemLog log("gg-log-test");
        log.write("disk full");
        log.write("disk full");
        log.write(std::string(5000, 'z'));
    }
    const std::string written = testing::internal::GetCapturedStderr();
    const std::string prefix = std::string(program_invocation_short_name) + "[" + std::to_string(::getpid()) + "] ";
    EXPECT_EQ(written,
        prefix + "disk full\n" + prefix + "(the line before repeated 1 more time)\n" + prefix + std::string(4096, 'z')
            + " [cut: 5000 bytes in all]\n");
}

TEST(SyslogSystemLog, TheCountStillPendingIsWrittenAtExit)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // std::exit runs exit handlers but destroys no heap objects, so the pending count has to come
    // out without the destructor of the log. The pattern also wants the NUL escaped and the count
    // line last.
    EXPECT_EXIT(
        {
            auto* log = new platform::posix::SyslogSystemLog("gg-log-test"); // never destroyed, as the application's
            log->write(std::string("a\0b", 3));
            log->write(std::string("a\0b", 3));
            log->write(std::string("a\0b", 3));
            std::exit(0);
        },
        testing::ExitedWithCode(0), "\\] a\\\\0b\n.*\\] \\(the line before repeated 2 more times\\)\n$");
}

} // namespace

namespace {

TEST(SyslogSystemLog, AuthorDiagnosticsOnlyWhenTheVariableIsOne)
{
    struct Case {
        const char* value;
        bool on;
    };
    // nullptr stands for a variable that is not set. "11" shows that the whole value is compared,
    // not just its first character.
    for (const Case& c : {Case {"1", true}, Case {nullptr, false}, Case {"", false}, Case {"0", false},
             Case {"yes", false}, Case {"11", false}}) {
        EXPECT_EQ(platform::posix::authorDiagnosticsRequested(c.value), c.on) << (c.value ? c.value : "unset");
        EXPECT_EQ(platform::posix::SyslogSystemLog("gg-test", c.on).writesAuthorDiagnostics(), c.on);
    }
}

} // namespace
