#pragma once
// What a backend's operation gives back: its value, or a failure with the
// reason in words, for the log and for the caller that decides what the
// failure means. One style for the code that no outside interface shapes,
// in place of booleans, optionals that say nothing of why, out-parameters
// and exceptions.
//
//   Result<std::string> readSettings(const std::string& path)
//   {
//       if (!exists(path))
//           return Failure {"no file " + path};
//       return contents;
//   }
//   if (auto settings = readSettings(path))
//       use(*settings);
//   else
//       systemLog("settings: " + settings.failure().reason);
//
// An operation made of others that can fail passes their failure on with
// GG_TRY, which gives the value or returns the failure from the enclosing
// function (as SerenityOS's TRY does); a failed system call's reason is
// Failure::fromErrno:
//
//   Result<Settings> loadSettings(const std::string& path)
//   {
//       const std::string text = GG_TRY(readSettings(path));
//       if (::chmod(path.c_str(), 0600) != 0)
//           return Failure::fromErrno("cannot close " + path + " to others");
//       return parse(text);
//   }
//
// Its names follow std::expected (C++23, which the toolchain's C++20 does
// not have) where they overlap: has_value, value, operator*, operator->,
// value_or; the failure is failure() rather than error().

#include <cassert>
#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

namespace platform {

// Why an operation gave no value: a sentence fragment that reads in a log
// line after the operation's name ("no file /x/player.html").
struct Failure {
    std::string reason;

    // WHAT, then why the last system call failed: "cannot open /x: No such
    // file or directory". Called right after the failed call: errno is read
    // on entry, before the reason's text is made.
    static Failure fromErrno(std::string_view what)
    {
        const int code = errno;
        return Failure {std::string(what) + ": " + std::strerror(code)};
    }
};

template<typename T>
class Result;

namespace result_detail {
template<typename U, typename T>
inline constexpr bool kIsResultOrFailure
    = std::is_same_v<std::remove_cvref_t<U>, Result<T>> || std::is_same_v<std::remove_cvref_t<U>, Failure>;

// What a Result<T>'s value can be made from: not another Result or a Failure.
template<typename U, typename T>
concept MakesValueOf = std::is_constructible_v<T, U&&> && !kIsResultOrFailure<U, T>;
} // namespace result_detail

template<typename T>
class [[nodiscard]] Result {
    static_assert(!std::is_same_v<T, Failure>, "a failure is no value");

public:
    // Anything T is made from, as std::expected takes it (a string literal
    // for a Result<std::string>, say).
    // (enable_if rather than a requires clause: the lint knows it keeps the
    // copy and move constructors in view.)
    template<typename U = T, std::enable_if_t<result_detail::MakesValueOf<U, T>, int> = 0>
    Result(U&& value) : m_state(std::in_place_index<0>, std::forward<U>(value))
    {
    }
    Result(Failure failure) : m_state(std::in_place_index<1>, std::move(failure)) { }

    bool has_value() const { return m_state.index() == 0; }
    explicit operator bool() const { return has_value(); }

    // Only on a result that has a value (checked in debug builds).
    T& value() &
    {
        assert(has_value());
        return std::get<0>(m_state);
    }
    const T& value() const&
    {
        assert(has_value());
        return std::get<0>(m_state);
    }
    T&& value() &&
    {
        assert(has_value());
        return std::get<0>(std::move(m_state));
    }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T&& operator*() && { return std::move(*this).value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }

    template<typename U>
    T value_or(U&& fallback) const&
    {
        return has_value() ? value() : T(std::forward<U>(fallback));
    }
    // Takes the value out (one that cannot be copied, say).
    template<typename U>
    T value_or(U&& fallback) &&
    {
        return has_value() ? std::move(*this).value() : T(std::forward<U>(fallback));
    }

    // Only on a result without a value (checked in debug builds).
    const Failure& failure() const&
    {
        assert(!has_value());
        return std::get<1>(m_state);
    }
    Failure&& failure() &&
    {
        assert(!has_value());
        return std::get<1>(std::move(m_state));
    }

private:
    std::variant<T, Failure> m_state;
};

// An operation that gives nothing but can fail.
template<>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Failure failure) : m_failure(std::move(failure)), m_failed(true) { }

    bool has_value() const { return !m_failed; }
    explicit operator bool() const { return has_value(); }
    // Nothing, as std::expected<void> gives (checked in debug builds).
    void value() const { assert(has_value()); }

    const Failure& failure() const&
    {
        assert(m_failed);
        return m_failure;
    }
    Failure&& failure() &&
    {
        assert(m_failed);
        return std::move(m_failure);
    }

private:
    Failure m_failure;
    bool m_failed = false;
};

} // namespace platform

// GG_TRY(EXPR): EXPR's value when the Result EXPR gives has one (nothing for
// a Result<void>), or else a return of its failure from the enclosing
// function, which returns a Result of any type. A value is moved out of a
// temporary result and copied out of a named one. A GNU statement
// expression, which g++ and clang both take (__extension__: not ISO C++);
// each use has a name of its own, so that uses nest.
#define GG_TRY(...) GG_TRY_NAMED(GG_TRY_JOIN(ggTried, __COUNTER__), __VA_ARGS__)
#define GG_TRY_JOIN(a, b) GG_TRY_JOIN_EXPANDED(a, b)
#define GG_TRY_JOIN_EXPANDED(a, b) a##b
#define GG_TRY_NAMED(tried, ...)                                                                                       \
    __extension__({                                                                                                    \
        auto&& tried = (__VA_ARGS__);                                                                                  \
        if (!tried)                                                                                                    \
            return ::platform::Failure(std::forward<decltype(tried)>(tried).failure());                                \
        std::forward<decltype(tried)>(tried).value();                                                                  \
    })
