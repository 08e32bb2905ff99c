// The JSON messages between the host page and the native side.
#include "platform/linux/flashview/BridgeMessages.h"

#include <gtest/gtest.h>

using namespace platform::linux_flashview;
using platform::Value;

TEST(BridgeMessages, ACallKeepsItsNameAndArgumentsInOrder)
{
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
    for (const char* json : {"", "not json", "[]", "{}", R"({"name":3})", R"({"name":null})", R"({"name":["x"]})"})
        EXPECT_FALSE(parseBridgeCall(json)) << json;
}

TEST(BridgeMessages, SaysWhyAMessageIsNoCall)
{
    struct Case {
        const char* json;
        const char* reason;
    };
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
    EXPECT_EQ(bridgeReply(Value("return to AS"), {}), R"({"result":"return to AS","variables":[]})");
    EXPECT_EQ(bridgeReply(Value::Null {}, {{"m_LipSync", "0:A\"\\\n"}}),
        R"({"result":null,"variables":[["m_LipSync","0:A\"\\\n"]]})");
    EXPECT_EQ(bridgeReply(Value(true), {{"a", "1"}, {"b", ""}}), R"({"result":true,"variables":[["a","1"],["b",""]]})");
}

TEST(BridgeMessages, StringLiteralsReadBackAsTheSameText)
{
    for (const char* text : {"plain", "quote \" and backslash \\", "line\nbreak\ttab", "</script>", "\x01\x1f"}) {
        std::string literal = jsonStringLiteral(text);
        EXPECT_EQ(literal.front(), '"');
        EXPECT_EQ(literal.back(), '"');
        auto call = parseBridgeCall("{\"name\":" + literal + "}");
        ASSERT_TRUE(call) << literal;
        EXPECT_EQ(call->name, text);
    }
}
