// The JSON messages between the host page and the native side.
#include "platform/linux/flashview/BridgeMessages.h"

#include <gtest/gtest.h>

using namespace platform::linux_flashview;
using platform::Value;

namespace {

// Pins the message type, so that the tests below can pass bare JSON and get the call or the reason
// it was refused.
platform::Result<FunctionCall> parseBridgeCall(std::string_view json) { return readBridgeMessage<FunctionCall>(json); }

std::string bridgeReply(const Value& result, const VariableAssignments& variables)
{
    return writeBridgeMessage(BridgeReply {result, variables});
}

} // namespace

TEST(BridgeMessages, ACallKeepsItsNameAndArgumentsInOrder)
{
    // Nested arrays and objects do not stay structures: each arrives as a string of its JSON text,
    // so [1,"a"] becomes the seven characters of that text. Plain values keep their types.
    auto call
        = parseBridgeCall(R"({"name":"goWeb","arguments":["http://x.org/?a=\"1\"",2.5,7,true,null,[1,"a"],{"k":1}]})");
    ASSERT_TRUE(call);
    EXPECT_EQ(call->name, "goWeb");
    const std::vector<Value> expected = {Value("http://x.org/?a=\"1\""), Value(2.5), Value(7), Value(true),
        Value(Value::Null {}), Value("[1,\"a\"]"), Value("{\"k\":1}")};
    EXPECT_EQ(call->arguments, expected);
}

TEST(BridgeMessages, NamesAreTakenAsTheyAre)
{
    // No trimming, no folding of letter case and no check of the characters: "doExit " and
    // "doexit" stay different from "doExit", and an empty name is still a name. The messages carry
    // no arguments field, which reads as an empty list.
    for (const char* name : {"doExit", "doexit", "doExit ", "", "a(b)); alert(1", "Grüße"}) {
        std::string json = "{\"name\":" + jsonStringLiteral(name) + "}";
        auto call = parseBridgeCall(json);
        ASSERT_TRUE(call) << name;
        EXPECT_EQ(call->name, name);
        EXPECT_TRUE(call->arguments.empty());
    }
}

TEST(BridgeMessages, StringsKeepEveryCharacterUpToTheirLength)
{
    using namespace std::string_literals;
    // The expected texts are std::string, since a comparison through const char* would stop at the
    // first NUL and pass a shortened name.
    struct Case {
        const char* json;
        std::string name;
        std::string argument;
    };
    const Case cases[] = {
        {R"({"name":"doExit\u0000junk","arguments":["a\u0000b"]})", "doExit\0junk"s, "a\0b"s},
        {R"({"name":"\u0000","arguments":["\u0000"]})", "\0"s, "\0"s},
        {R"({"name":"doExit\u0000","arguments":["x\u0000"]})", "doExit\0"s, "x\0"s},
        {R"({"name":"\ud83d\ude80","arguments":["\u00e9"]})", "\xF0\x9F\x9A\x80"s, "\xC3\xA9"s},
    };
    for (const Case& c : cases) {
        auto call = parseBridgeCall(c.json);
        ASSERT_TRUE(call) << c.json;
        EXPECT_EQ(call->name, c.name) << c.json;
        ASSERT_EQ(call->arguments.size(), 1u) << c.json;
        EXPECT_EQ(call->arguments[0], Value(c.argument)) << c.json;
    }
}

TEST(BridgeMessages, RepliesAndLiteralsKeepNulsToo)
{
    using namespace std::string_literals;
    EXPECT_EQ(bridgeReply(Value("a\0b"s), {{"v\0w"s, "x\0"s}}),
        R"({"result":"a\u0000b","variables":[["v\u0000w","x\u0000"]]})");
    EXPECT_EQ(jsonStringLiteral("doExit\0junk"s), R"("doExit\u0000junk")");
    auto call = parseBridgeCall("{\"name\":" + jsonStringLiteral("\0a\0"s) + "}");
    ASSERT_TRUE(call);
    EXPECT_EQ(call->name, "\0a\0"s);
}

TEST(BridgeMessages, RejectsMessagesWithoutAStringName)
{
    // A name of another type is refused, not turned into text: 3 does not become "3", nor null an
    // empty name.
    for (const char* json : {"", "not json", "[]", "{}", R"({"name":3})", R"({"name":null})", R"({"name":["x"]})"})
        EXPECT_FALSE(parseBridgeCall(json)) << json;
}

TEST(BridgeMessages, SaysWhyAMessageIsNoCall)
{
    struct Case {
        const char* json;
        const char* reason;
    };
    // The reasons tell apart text that does not parse, such as an object left open, JSON that is
    // no object, a missing name and a name of the wrong type.
    const Case cases[] = {
        {"", "no JSON"},
        {R"({"name":"doExit")", "no JSON"},
        {R"(["doExit"])", "no JSON object"},
        {R"({"arguments":[]})", "no name"},
        {R"({"name":null})", "a name that is no string"},
    };
    for (const Case& c : cases) {
        auto call = parseBridgeCall(c.json);
        ASSERT_FALSE(call) << c.json;
        EXPECT_EQ(call.failure().reason, c.reason) << c.json;
    }
}

TEST(BridgeMessages, TheReplyCarriesTheResultAndTheVariables)
{
    // With no variables the field is still written, as an empty list, so a reply has the same two
    // fields either way.
    EXPECT_EQ(bridgeReply(Value("return to AS"), {}), R"({"result":"return to AS","variables":[]})");
    // Variables go out as pairs in a list rather than as an object's members, which keeps their
    // order.
    EXPECT_EQ(bridgeReply(Value::Null {}, {{"m_LipSync", "0:A\"\\\n"}}),
        R"({"result":null,"variables":[["m_LipSync","0:A\"\\\n"]]})");
    EXPECT_EQ(bridgeReply(Value(true), {{"a", "1"}, {"b", ""}}), R"({"result":true,"variables":[["a","1"],["b",""]]})");
}

TEST(BridgeMessages, StringLiteralsReadBackAsTheSameText)
{
    // Only the way there and back is checked, not which escapes the writer picks for the control
    // characters or the closing tag.
    for (const char* text : {"plain", "quote \" and backslash \\", "line\nbreak\ttab", "</script>", "\x01\x1f"}) {
        std::string literal = jsonStringLiteral(text);
        // The literal brings its own quotes, so it can be pasted into a message as it stands.
        EXPECT_EQ(literal.front(), '"');
        EXPECT_EQ(literal.back(), '"');
        auto call = parseBridgeCall("{\"name\":" + literal + "}");
        ASSERT_TRUE(call) << literal;
        EXPECT_EQ(call->name, text);
    }
}

// Each endpoint's message reads the fields the page writes, and what the
// view writes reads back the same.
TEST(BridgeMessages, EachMessageHasItsFieldsAndReadsBackAsWritten)
{
    auto navigate = readBridgeMessage<NavigateRequest>(R"({"url":"https://x.org/a?b=1","target":"_blank"})");
    ASSERT_TRUE(navigate);
    EXPECT_EQ(navigate->url, "https://x.org/a?b=1");
    EXPECT_EQ(navigate->target, "_blank");
    // A missing target reads as empty, while a missing url, or one that is no string, fails the
    // whole message, as the list below shows.
    auto untargeted = readBridgeMessage<NavigateRequest>(R"({"url":"x.html"})");
    ASSERT_TRUE(untargeted);
    EXPECT_EQ(untargeted->target, "");
    for (const char* json : {"{}", R"({"url":3})", R"({"target":"_self"})", "[]", "not json"})
        EXPECT_FALSE(readBridgeMessage<NavigateRequest>(json)) << json;

    // The expected numbers count only where read is true; a refused report has nothing to compare.
    struct Report {
        const char* json;
        bool read;
        std::uint64_t stream;
        std::uint64_t received;
    };
    // Numbers out of range are brought into it: -5 becomes 0, 2.5 loses its fraction, and 1e300
    // stops at 9007199254740992, the point up to which a double holds every whole number. A number
    // sent as a string is refused, as is a missing field.
    const Report reports[] = {
        {R"({"stream":7,"received":1048576})", true, 7, 1048576}, {R"({"stream":7,"received":-5})", true, 7, 0},
        {R"({"stream":7,"received":1e300})", true, 7, 9007199254740992u}, // counted to 2^53
        {R"({"stream":7,"received":2.5})", true, 7, 2}, {R"({"stream":"7","received":1})", false, 0, 0},
        {R"({"stream":7})", false, 0, 0}, {R"({"name":"7","arguments":[1]})", false, 0, 0}, // the old shape
    };
    for (const Report& r : reports) {
        auto report = readBridgeMessage<ReceivedReport>(r.json);
        ASSERT_EQ(bool(report), r.read) << r.json;
        if (report) {
            EXPECT_EQ(report->stream, r.stream) << r.json;
            EXPECT_EQ(report->received, r.received) << r.json;
        }
    }

    auto stop = readBridgeMessage<StopReport>(R"({"reason":"RuntimeError: unreachable"})");
    ASSERT_TRUE(stop);
    EXPECT_EQ(stop->reason, "RuntimeError: unreachable");
    // The fallback reason "x" would show a failed read, so the empty text proves that a report
    // without a reason is accepted.
    EXPECT_EQ(readBridgeMessage<StopReport>("{}").value_or(StopReport {"x"}).reason, "");
    auto line = readBridgeMessage<LogLine>(R"({"text":"error: \"quoted\""})");
    ASSERT_TRUE(line);
    EXPECT_EQ(line->text, "error: \"quoted\"");
    // A string alone is valid JSON, but a message has to be an object.
    EXPECT_FALSE(readBridgeMessage<LogLine>(R"("a bare string")"));

    // Written and read back, the whole number 2.0 must still equal itself, and null must stay null
    // rather than vanish from the list.
    const FunctionCall call {"goWeb", {Value("http://x.org/"), Value(2.0), Value(true), Value(Value::Null {})}};
    auto back = readBridgeMessage<FunctionCall>(writeBridgeMessage(call));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->name, call.name);
    EXPECT_EQ(back->arguments, call.arguments);
    auto reply = readBridgeMessage<BridgeReply>(bridgeReply(Value("return to AS"), {{"m_LipSync", "0:A"}}));
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->result, Value("return to AS"));
    EXPECT_EQ(reply->variables, (VariableAssignments {{"m_LipSync", "0:A"}}));
    // A round trip would not notice a field renamed on both sides; the exact text pins the names
    // and their order.
    EXPECT_EQ(writeBridgeMessage(ReceivedReport {3, 10}), R"({"stream":3,"received":10})");
    EXPECT_EQ(writeBridgeMessage(NavigateRequest {"u", "t"}), R"({"url":"u","target":"t"})");
}
