#pragma once
// The one error type of the program: a message and the chain of causes behind it.
// Console lines print only the outermost message; the causes stay in the value.

#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace corvalite {

/// An error value: what failed (the message) and, outermost first, why (the causes).
class Error {
public:
    Error() = default;
    explicit Error(std::string message) : message_(std::move(message)) {}
    Error(std::string message, const Error& cause);

    /// The outermost message, the only text a console line shows.
    const std::string& message() const { return message_; }
    /// The messages of the causes, the nearest cause first.
    const std::vector<std::string>& causes() const { return causes_; }
    /// A new error whose cause is this one.
    Error context(std::string outer) const { return Error(std::move(outer), *this); }

    friend bool operator==(const Error&, const Error&) = default;

private:
    std::string message_;
    std::vector<std::string> causes_;
};

/// Either a value or an error.
template <class T>
class [[nodiscard]] Result {
public:
    Result(T value) : v_(std::move(value)) {}
    Result(Error error) : v_(std::move(error)) {}

    bool ok() const { return v_.index() == 0; }
    explicit operator bool() const { return ok(); }

    T& value() & { return std::get<0>(v_); }
    const T& value() const& { return std::get<0>(v_); }
    T&& value() && { return std::get<0>(std::move(v_)); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }

    const Error& error() const { return std::get<1>(v_); }

private:
    std::variant<T, Error> v_;
};

/// Success without a value, or an error.
template <>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Error error) : error_(std::move(error)), ok_(false) {}

    bool ok() const { return ok_; }
    explicit operator bool() const { return ok_; }
    const Error& error() const { return error_; }

private:
    Error error_;
    bool ok_ = true;
};

using Status = Result<void>;

}  // namespace corvalite
