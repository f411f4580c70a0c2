#pragma once
// Errors as values: a result holds either a value or an error. The error type is
// `Error` unless a layer needs to carry more (the plugin's API failures hold the
// API's error record); such a type derives from Error and is made from one.
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace kf {

struct Error {
  // What a caller may need to tell apart beyond the text.
  enum class Kind {
    kNone,
    kPermission,  // access refused (files)
    kBusy,        // held by another holder (locks)
    kBuild,       // a request that could not be built
    kInsecure,    // credentials addressed to something other than HTTPS
    kConnection,  // no exchange: no connection, TLS refused
    kTimeout,     // no answer, or no more of one, in time
    kStatus,      // an answer with a failure status (`status`)
    kRead,        // an answer cut short
    kEmptyBody,   // a success answer without the body a result needs
    kDecode,      // a body that does not decode into its record
    kWrite,       // a body that could not be written out
    kTooLarge,    // a body past the size limit
  };
  std::string message;
  Kind kind = Kind::kNone;
  // The status code of the answer that failed; 0 when no answer carried one.
  int status = 0;
};

// Whether E may hold an error without its extra part: E derives from Error.
template <class E>
inline constexpr bool kRicherError = std::is_base_of_v<Error, E> && !std::is_same_v<E, Error>;

// A richer error than E would be cut down to E here and lose what it carries:
// such a conversion is deleted, so that each one is a decision made in the code.
template <class D, class E>
inline constexpr bool kSlicedError = std::is_base_of_v<E, std::decay_t<D>> && !std::is_same_v<std::decay_t<D>, E>;

template <class T, class E = Error>
class Result {
 public:
  Result(T value) : v_(std::in_place_index<0>, std::move(value)) {}
  Result(E error) : v_(std::in_place_index<1>, std::move(error)) {}
  // A plain error joins a result of a richer error type without its extra part.
  template <class B>
  requires(kRicherError<E>&& std::is_same_v<std::decay_t<B>, Error>) Result(B&& error)
      : v_(std::in_place_index<1>, E(std::forward<B>(error))) {}
  template <class D>
  requires kSlicedError<D, E> Result(D&&)
  = delete;

  bool ok() const { return v_.index() == 0; }
  explicit operator bool() const { return ok(); }

  T& value() & { return std::get<0>(v_); }
  const T& value() const& { return std::get<0>(v_); }
  T&& value() && { return std::get<0>(std::move(v_)); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }

  // The whole error, to hand on with its kind, status and whatever E adds.
  const E& error() const& { return std::get<1>(v_); }
  E&& error() && { return std::get<1>(std::move(v_)); }
  Error::Kind kind() const { return error().kind; }
  int status() const { return error().status; }

 private:
  std::variant<T, E> v_;
};

// Outcome of an operation with no value.
template <class E = Error>
class StatusOf {
 public:
  StatusOf() = default;
  StatusOf(E error) : error_(std::move(error)), failed_(true) {}
  template <class B>
  requires(kRicherError<E>&& std::is_same_v<std::decay_t<B>, Error>) StatusOf(B&& error)
      : error_(std::forward<B>(error)), failed_(true) {}
  // A plain status widens to one of a richer error type.
  template <class B>
  requires(kRicherError<E>&& std::is_same_v<B, Error>) StatusOf(const StatusOf<B>& other)
      : error_(other.error()), failed_(!other.ok()) {}
  template <class D>
  requires kSlicedError<D, E> StatusOf(D&&)
  = delete;
  static StatusOf Ok() { return StatusOf(); }

  bool ok() const { return !failed_; }
  explicit operator bool() const { return ok(); }
  // An empty error when ok(), so that a test can show it either way.
  const E& error() const& { return error_; }
  E&& error() && { return std::move(error_); }
  Error::Kind kind() const { return error_.kind; }
  int status() const { return error_.status; }

 private:
  E error_;
  bool failed_ = false;
};

using Status = StatusOf<Error>;

}  // namespace kf

// Returns the failure of `expr` (a Result or Status) from the enclosing function,
// whole: its kind, status and whatever the error type carries go with it.
#define KF_TRY(expr)                                       \
  do {                                                     \
    if (auto&& kf_try_result_ = (expr); !kf_try_result_) { \
      return std::move(kf_try_result_).error();            \
    }                                                      \
  } while (false)
