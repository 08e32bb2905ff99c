#include "platform/linux/flashview/BridgeMessages.h"

#include <nlohmann/json.hpp>

namespace platform::linux_flashview {

namespace {

using Json = nlohmann::json;

// Text that is not UTF-8 (a delegate's byte string) still goes out, with
// the bad bytes replaced, rather than failing the whole reply.
std::string jsonText(const Json& json) { return json.dump(-1, ' ', false, Json::error_handler_t::replace); }

// Strings are taken with their length: a name or an argument holding a NUL
// ("doExit\u0000junk") reaches the delegate whole, never cut at the NUL.
Value valueOfJson(const Json& json)
{
    switch (json.type()) {
    case Json::value_t::null:
        return Value::Null {};
    case Json::value_t::string:
        return json.get<std::string>();
    case Json::value_t::boolean:
        return json.get<bool>();
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float:
        return json.get<double>();
    default:
        return jsonText(json);
    }
}

Json jsonOfValue(const Value& value)
{
    if (value.isString())
        return value.string();
    if (value.isNumber())
        return value.number();
    if (value.isBool())
        return value.boolean();
    return nullptr;
}

} // namespace

Result<BridgeCall> parseBridgeCall(std::string_view json)
{
    Json root = Json::parse(json.begin(), json.end(), nullptr, false);
    if (root.is_discarded())
        return Failure {"no JSON"};
    if (!root.is_object())
        return Failure {"no JSON object"};
    auto name = root.find("name");
    if (name == root.end())
        return Failure {"no name"};
    if (!name->is_string())
        return Failure {"a name that is no string"};
    BridgeCall call;
    call.name = name->get<std::string>();
    auto arguments = root.find("arguments");
    if (arguments != root.end() && arguments->is_array())
        for (const Json& argument : *arguments)
            call.arguments.push_back(valueOfJson(argument));
    return call;
}

std::string bridgeReply(const Value& result, const VariableAssignments& variables)
{
    // Built by hand in this order so that the page (and a reader of a
    // log) sees the result first.
    Json list = Json::array();
    for (const auto& [name, value] : variables)
        list.push_back(Json::array({name, value}));
    return "{\"result\":" + jsonText(jsonOfValue(result)) + ",\"variables\":" + jsonText(list) + "}";
}

std::string jsonStringLiteral(std::string_view text) { return jsonText(Json(std::string(text))); }

} // namespace platform::linux_flashview
