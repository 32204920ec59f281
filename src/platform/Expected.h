#pragma once

#include <optional>
#include <utility>
#include <variant>

// The core of every value-or-failure type of the code base: a value of type T, or a failure of type F.
// Result<T> (a failure as one message) and the subsystems' own outcomes (whose failures keep their case, for
// the screens that tell them apart) build on it and name their failure accessor themselves.
template <typename T, typename F>
class [[nodiscard]] Expected
{
public:
    Expected(T value)
        : m_state(std::in_place_index<0>, std::move(value))
    { }
    Expected(F failure)
        : m_state(std::in_place_index<1>, std::move(failure))
    { }

    bool ok() const
    {
        return m_state.index() == 0;
    }
    explicit operator bool() const
    {
        return ok();
    }

    T& value() &
    {
        return std::get<0>(m_state);
    }
    const T& value() const&
    {
        return std::get<0>(m_state);
    }
    T&& value() &&
    {
        return std::get<0>(std::move(m_state));
    }
    T valueOr(T fallback) const
    {
        return ok() ? std::get<0>(m_state) : std::move(fallback);
    }
    T* operator->()
    {
        return &value();
    }
    const T* operator->() const
    {
        return &value();
    }
    T& operator*()
    {
        return value();
    }
    const T& operator*() const
    {
        return value();
    }

protected:
    /// The failure; only when !ok().
    const F& failureValue() const
    {
        return std::get<1>(m_state);
    }
    /// The failure when it is the alternative A of a failure variant; nothing on success or another case.
    template <typename A>
    std::optional<A> failureAs() const
    {
        if (ok() || !std::holds_alternative<A>(failureValue())) {
            return std::nullopt;
        }
        return std::get<A>(failureValue());
    }

private:
    std::variant<T, F> m_state;
};
