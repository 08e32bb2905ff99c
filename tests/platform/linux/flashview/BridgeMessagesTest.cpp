// The JSON messages between the host page and the native side.
#include "platform/linux/flashview/BridgeMessages.h"

#include <gtest/gtest.h>

using namespace platform::linux_desktop;
using platform::Value;

TEST(BridgeMessages, ACallKeepsItsNameAndArgumentsInOrder)
{
    auto call = parseBridgeCall(R"({"name":"goWeb","arguments":["http://x.org/?a=\"1\"",2.5,7,true,null,[1,"a"],{"k":1}]})");
    ASSERT_TRUE(call);
    EXPECT_EQ(call->name, "goWeb");
    const std::vector<Value> expected = {Value("http://x.org/?a=\"1\""), Value(2.5), Value(7), Value(true), Value(Value::Null {}),
        Value("[1,\"a\"]"), Value("{\"k\":1}")};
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

TEST(BridgeMessages, RejectsMessagesWithoutAStringName)
{
    for (const char* json : {"", "not json", "[]", "{}", R"({"name":3})", R"({"name":null})", R"({"name":["x"]})"})
        EXPECT_FALSE(parseBridgeCall(json)) << json;
}

TEST(BridgeMessages, TheReplyCarriesTheResultAndTheVariables)
{
    EXPECT_EQ(bridgeReply(Value("return to AS"), {}), R"({"result":"return to AS","variables":[]})");
    EXPECT_EQ(bridgeReply(Value::Null {}, {{"m_LipSync", "0:A\"\\\n"}}), R"({"result":null,"variables":[["m_LipSync","0:A\"\\\n"]]})");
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
