/*
 * Turns JSON text into message structs and back for the bridge to the host page. Reading parses
 * the text once, insists on an object at the root, and passes it to the fromJson specialisation
 * for the message type, which returns the struct or a Failure naming the field at fault. Writing
 * picks a toJson overload by type and serialises its tree through jsonText. Both directions share
 * the key names in page_contract::field, and no state is kept between calls.
 */
#include "platform/linux/flashview/BridgeMessages.h"

#include "platform/linux/flashview/PageContract.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <optional>

namespace platform::linux_flashview {

namespace {

using Json = nlohmann::ordered_json;
namespace field = page_contract::field;

// Text that is not UTF-8 (a delegate's byte string) still goes out, with
// the bad bytes replaced, rather than failing the whole reply.
std::string jsonText(const Json& json) { return json.dump(-1, ' ', false, Json::error_handler_t::replace); }

// Every number becomes a double, so an integer beyond 2^53 may lose its last digits. An array or
// object is flattened to its text: [1,2] becomes the string "[1,2]", and jsonOfValue would write
// that back as a string, not an array.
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
    // Whatever is neither string, number nor boolean goes out as null.
    return nullptr;
}

// The pointer reaches into the object, so it is good only while that object lives unchanged. A key
// present with the value null gives a pointer to a JSON null, not nullptr.
const Json* member(const Json& object, std::string_view name)
{
    auto found = object.find(name);
    return found == object.end() ? nullptr : &*found;
}

Result<std::string> requiredString(const Json& object, std::string_view name)
{
    const Json* value = member(object, name);
    if (!value)
        return Failure {"no " + std::string(name)};
    if (!value->is_string())
        return Failure {"a " + std::string(name) + " that is no string"};
    return value->get<std::string>();
}

// Absent and of the wrong type look alike here: both give an empty string, never a failure.
std::string optionalString(const Json& object, std::string_view name)
{
    const Json* value = member(object, name);
    return value && value->is_string() ? value->get<std::string>() : std::string();
}

// A count the page gives as a JavaScript number: exact to 2^53, none below 0.
Result<std::uint64_t> requiredCount(const Json& object, std::string_view name)
{
    const Json* value = member(object, name);
    if (!value)
        return Failure {"no " + std::string(name)};
    if (!value->is_number())
        return Failure {"a " + std::string(name) + " that is no number"};
    constexpr double kMostExact = 9007199254740992.0; // 2^53
    const double number = value->get<double>();
    // The clamp comes before the cast because converting a double too large for 64 bits is
    // undefined. So -5 gives 0, 3.7 gives 3 and 1e300 gives 2^53.
    return number > 0 ? std::uint64_t(std::min(number, kMostExact)) : 0;
}

// Left without a body, so a message type that has no specialisation does not build.
template<typename Message>
Result<Message> fromJson(const Json& json);

template<>
Result<FunctionCall> fromJson(const Json& json)
{
    Result<std::string> name = requiredString(json, field::kName);
    if (!name)
        return name.failure();
    FunctionCall call {std::move(*name), {}};
    // Arguments that are missing or no array leave the call with none; only the name is required.
    if (const Json* arguments = member(json, field::kArguments); arguments && arguments->is_array())
        for (const Json& argument : *arguments)
            call.arguments.push_back(valueOfJson(argument));
    return call;
}

template<>
Result<NavigateRequest> fromJson(const Json& json)
{
    Result<std::string> url = requiredString(json, field::kURL);
    if (!url)
        return url.failure();
    return NavigateRequest {std::move(*url), optionalString(json, field::kTarget)};
}

template<>
Result<ReceivedReport> fromJson(const Json& json)
{
    // Checked in order, so when both counts are bad the failure names the stream.
    Result<std::uint64_t> stream = requiredCount(json, field::kStream);
    if (!stream)
        return stream.failure();
    Result<std::uint64_t> received = requiredCount(json, field::kReceived);
    if (!received)
        return received.failure();
    return ReceivedReport {*stream, *received};
}

template<>
Result<StopReport> fromJson(const Json& json)
{
    return StopReport {optionalString(json, field::kReason)};
}

template<>
Result<LogLine> fromJson(const Json& json)
{
    Result<std::string> text = requiredString(json, field::kText);
    if (!text)
        return text.failure();
    return LogLine {std::move(*text)};
}

template<>
Result<BridgeReply> fromJson(const Json& json)
{
    BridgeReply reply;
    // Without a result the reply keeps its default one. This reader has no failure of its own.
    if (const Json* result = member(json, field::kResult))
        reply.result = valueOfJson(*result);
    // A pair that is not exactly two strings is dropped and the rest keep their order:
    // [["a","1"],["b",2]] yields only a.
    if (const Json* variables = member(json, field::kVariables); variables && variables->is_array())
        for (const Json& pair : *variables)
            if (pair.is_array() && pair.size() == 2 && pair[0].is_string() && pair[1].is_string())
                reply.variables.emplace_back(pair[0].get<std::string>(), pair[1].get<std::string>());
    return reply;
}

Json toJson(const FunctionCall& call)
{
    // Made an array explicitly, so that a call without arguments writes [] and not null.
    Json arguments = Json::array();
    for (const Value& argument : call.arguments)
        arguments.push_back(jsonOfValue(argument));
    return {{field::kName, call.name}, {field::kArguments, arguments}};
}

Json toJson(const NavigateRequest& request) { return {{field::kURL, request.url}, {field::kTarget, request.target}}; }

Json toJson(const ReceivedReport& report)
{
    // Counts are written in full, but requiredCount caps them at 2^53 when they are read back.
    return {{field::kStream, report.stream}, {field::kReceived, report.received}};
}

Json toJson(const StopReport& report) { return {{field::kReason, report.reason}}; }

Json toJson(const LogLine& line) { return {{field::kText, line.text}}; }

// The result first, for the page and for a reader of a log.
Json toJson(const BridgeReply& reply)
{
    Json variables = Json::array();
    for (const auto& [name, value] : reply.variables)
        variables.push_back(Json::array({name, value}));
    return {{field::kResult, jsonOfValue(reply.result)}, {field::kVariables, variables}};
}

} // namespace

template<typename Message>
Result<Message> readBridgeMessage(std::string_view json)
{
    // The last argument turns exceptions off: bad input, including text that is not UTF-8, comes
    // back as a discarded value, which has to be tested before any other use.
    const Json root = Json::parse(json.begin(), json.end(), nullptr, false);
    if (root.is_discarded())
        return Failure {"no JSON"};
    if (!root.is_object())
        return Failure {"no JSON object"};
    return fromJson<Message>(root);
}

template<typename Message>
std::string writeBridgeMessage(const Message& message)
{
    return jsonText(toJson(message));
}

// The template bodies are in this source file, so other sources can link only to the types
// instantiated here. A new message needs a fromJson specialisation and a toJson overload above the
// templates, and a line in this list.
#define GG_BRIDGE_MESSAGE(Message)                                                                                     \
    template Result<Message> readBridgeMessage<Message>(std::string_view json);                                        \
    template std::string writeBridgeMessage<Message>(const Message& message);
GG_BRIDGE_MESSAGE(FunctionCall)
GG_BRIDGE_MESSAGE(NavigateRequest)
GG_BRIDGE_MESSAGE(ReceivedReport)
GG_BRIDGE_MESSAGE(StopReport)
GG_BRIDGE_MESSAGE(LogLine)
GG_BRIDGE_MESSAGE(BridgeReply)
#undef GG_BRIDGE_MESSAGE

std::string jsonStringLiteral(std::string_view text) { return jsonText(Json(std::string(text))); }

} // namespace platform::linux_flashview
