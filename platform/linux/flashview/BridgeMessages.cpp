#include "platform/linux/flashview/BridgeMessages.h"

#include <json-glib/json-glib.h>

#include <memory>

namespace platform::linux_desktop {

namespace {

struct GObjectUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};
struct GFree {
    void operator()(gchar* text) const { g_free(text); }
};

std::string nodeText(JsonNode* node)
{
    std::unique_ptr<gchar, GFree> text(json_to_string(node, FALSE));
    return text ? std::string(text.get()) : std::string();
}

Value valueOfNode(JsonNode* node)
{
    switch (JSON_NODE_TYPE(node)) {
    case JSON_NODE_NULL:
        return Value::Null {};
    case JSON_NODE_VALUE: {
        GType type = json_node_get_value_type(node);
        if (type == G_TYPE_STRING)
            return std::string(json_node_get_string(node));
        if (type == G_TYPE_BOOLEAN)
            return bool(json_node_get_boolean(node));
        if (type == G_TYPE_INT64)
            return double(json_node_get_int(node));
        return json_node_get_double(node);
    }
    default:
        return nodeText(node);
    }
}

void addValue(JsonBuilder* builder, const Value& value)
{
    if (value.isString())
        json_builder_add_string_value(builder, value.string().c_str());
    else if (value.isNumber())
        json_builder_add_double_value(builder, value.number());
    else if (value.isBool())
        json_builder_add_boolean_value(builder, value.boolean());
    else
        json_builder_add_null_value(builder);
}

std::string built(JsonBuilder* builder)
{
    JsonNode* root = json_builder_get_root(builder);
    std::string text = nodeText(root);
    json_node_unref(root);
    return text;
}

} // namespace

std::optional<BridgeCall> parseBridgeCall(std::string_view json)
{
    std::unique_ptr<JsonParser, GObjectUnref> parser(json_parser_new());
    if (!json_parser_load_from_data(parser.get(), json.data(), gssize(json.size()), nullptr))
        return std::nullopt;
    JsonNode* root = json_parser_get_root(parser.get());
    if (!root || !JSON_NODE_HOLDS_OBJECT(root))
        return std::nullopt;
    JsonObject* object = json_node_get_object(root);
    JsonNode* name = json_object_get_member(object, "name");
    if (!name || !JSON_NODE_HOLDS_VALUE(name) || json_node_get_value_type(name) != G_TYPE_STRING)
        return std::nullopt;
    BridgeCall call;
    call.name = json_node_get_string(name);
    JsonNode* arguments = json_object_get_member(object, "arguments");
    if (arguments && JSON_NODE_HOLDS_ARRAY(arguments)) {
        JsonArray* array = json_node_get_array(arguments);
        for (guint i = 0; i < json_array_get_length(array); ++i)
            call.arguments.push_back(valueOfNode(json_array_get_element(array, i)));
    }
    return call;
}

std::string bridgeReply(const Value& result, const VariableAssignments& variables)
{
    std::unique_ptr<JsonBuilder, GObjectUnref> builder(json_builder_new());
    json_builder_begin_object(builder.get());
    json_builder_set_member_name(builder.get(), "result");
    addValue(builder.get(), result);
    json_builder_set_member_name(builder.get(), "variables");
    json_builder_begin_array(builder.get());
    for (const auto& [name, value] : variables) {
        json_builder_begin_array(builder.get());
        json_builder_add_string_value(builder.get(), name.c_str());
        json_builder_add_string_value(builder.get(), value.c_str());
        json_builder_end_array(builder.get());
    }
    json_builder_end_array(builder.get());
    json_builder_end_object(builder.get());
    return built(builder.get());
}

std::string jsonStringLiteral(std::string_view text)
{
    std::unique_ptr<JsonBuilder, GObjectUnref> builder(json_builder_new());
    json_builder_begin_array(builder.get());
    std::string copy(text);
    json_builder_add_string_value(builder.get(), copy.c_str());
    json_builder_end_array(builder.get());
    std::string array = built(builder.get());
    return array.substr(1, array.size() - 2);
}

} // namespace platform::linux_desktop
