#pragma once
// A value passed between the movie and the application: function and FS
// command arguments, and the results handed back to the player.

#include <string>
#include <variant>

namespace platform {

class Value {
public:
    struct Null {
        bool operator==(const Null&) const = default;
    };

    Value() = default;
    Value(Null) { }
    Value(bool flag) : m_value(flag) { }
    Value(double number) : m_value(number) { }
    Value(int number) : m_value(double(number)) { }
    Value(std::string text) : m_value(std::move(text)) { }
    Value(const char* text) : m_value(std::string(text)) { }

    bool isNull() const { return std::holds_alternative<Null>(m_value); }
    bool isString() const { return std::holds_alternative<std::string>(m_value); }
    bool isNumber() const { return std::holds_alternative<double>(m_value); }
    bool isBool() const { return std::holds_alternative<bool>(m_value); }

    const std::string& string() const { return std::get<std::string>(m_value); }
    double number() const { return std::get<double>(m_value); }
    bool boolean() const { return std::get<bool>(m_value); }

    // The text that the format "%@" makes of the value: a string stays as it
    // is, any other value gives its description.
    std::string description() const;

    bool operator==(const Value&) const = default;

private:
    std::variant<Null, bool, double, std::string> m_value;
};

} // namespace platform
