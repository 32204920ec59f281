#pragma once

/// A visitor made of lambdas, one per alternative of a std::variant: std::visit(Overloaded{...}, value).
/// A missing alternative fails to compile, which is the point.
template <typename... Fs>
struct Overloaded : Fs...
{
    using Fs::operator()...;
};
template <typename... Fs>
Overloaded(Fs...) -> Overloaded<Fs...>;
