// Errors as values at module boundaries: a Result holds either a value or an
// error text meant for the caller (often shown to a person as it stands).
#pragma once

#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace tavrel {

struct Error {
  std::string message;
};

// E is the error type; modules whose callers need more than a text (an
// HTTP status, say) bring their own.
template <class T, class E = Error>
class [[nodiscard]] Result {
 public:
  Result(T value) : state_(std::move(value)) {}
  Result(E error) : state_(std::move(error)) {}

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }

  T& value() & { return std::get<0>(state_); }
  const T& value() const& { return std::get<0>(state_); }
  T&& value() && { return std::get<0>(std::move(state_)); }
  const std::string& error() const requires std::is_same_v<E, Error> { return std::get<1>(state_).message; }
  const E& failure() const { return std::get<1>(state_); }

 private:
  std::variant<T, E> state_;
};

// For operations that produce nothing but can fail.
struct Done {};
using Status = Result<Done>;

}  // namespace tavrel
