#pragma once
// Errors as values: a result holds either a value or an error text.
#include <string>
#include <utility>
#include <variant>

namespace kf {

struct Error {
  // What a caller may need to tell apart beyond the text.
  enum class Kind { kNone, kPermission, kEmptyBody, kBusy };
  std::string message;
  Kind kind = Kind::kNone;
  // The status code of the answer that failed; 0 when no answer carried one.
  int status = 0;
};

template <class T>
class Result {
 public:
  Result(T value) : v_(std::move(value)) {}
  Result(Error error) : v_(std::move(error)) {}

  bool ok() const { return v_.index() == 0; }
  explicit operator bool() const { return ok(); }

  T& value() & { return std::get<0>(v_); }
  const T& value() const& { return std::get<0>(v_); }
  T&& value() && { return std::get<0>(std::move(v_)); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }

  const std::string& error() const { return std::get<1>(v_).message; }
  Error::Kind kind() const { return std::get<1>(v_).kind; }
  int status() const { return std::get<1>(v_).status; }
  // The whole error, to hand on without losing its kind or status.
  const Error& failure() const { return std::get<1>(v_); }

 private:
  std::variant<T, Error> v_;
};

// Outcome of an operation with no value.
class Status {
 public:
  Status() = default;
  Status(Error error) : error_(std::move(error)), failed_(true) {}
  static Status Ok() { return Status(); }

  bool ok() const { return !failed_; }
  explicit operator bool() const { return ok(); }
  const std::string& error() const { return error_.message; }
  Error::Kind kind() const { return error_.kind; }
  int status() const { return error_.status; }
  const Error& failure() const { return error_; }

 private:
  Error error_;
  bool failed_ = false;
};

}  // namespace kf
