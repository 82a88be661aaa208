/*
 * Carries either a value or an Error out of a call that can fail. The general template keeps the
 * two in one variant, while the void form has no value and keeps a flag beside its Error. The
 * implicit constructors let a function return a plain value, Ok() or Fail(...) directly.
 */
#pragma once
// Errors as values at I/O and parsing boundaries.
#include <string>
#include <utility>
#include <variant>

namespace ludo {

struct Error {
  std::string message;
  int code = 0;  // optional machine-readable code; 0 when unused
};

template <typename T>
class [[nodiscard]] Result {
 public:
  Result(T value) : data_(std::move(value)) {}  // NOLINT: implicit by design
  Result(Error error) : data_(std::move(error)) {}  // NOLINT

  bool ok() const { return std::holds_alternative<T>(data_); }
  explicit operator bool() const { return ok(); }

  // Check ok() first: std::get throws std::bad_variant_access when an Error is held, and error()
  // does the same on a success.
  T& value() & { return std::get<T>(data_); }
  const T& value() const& { return std::get<T>(data_); }
  T&& value() && { return std::get<T>(std::move(data_)); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }

  const Error& error() const { return std::get<Error>(data_); }
  T value_or(T fallback) const { return ok() ? value() : std::move(fallback); }

 private:
  std::variant<T, Error> data_;
};

template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(Error error) : error_(std::move(error)), ok_(false) {}  // NOLINT
  bool ok() const { return ok_; }
  explicit operator bool() const { return ok_; }
  // Does not throw on success, unlike the general form.
  const Error& error() const { return error_; }

 private:
  Error error_;
  bool ok_ = true;
};

inline Result<void> Ok() { return {}; }
inline Error Fail(std::string message, int code = 0) { return Error{std::move(message), code}; }

}  // namespace ludo
