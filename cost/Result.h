#pragma once
// A value or an error, for operations whose failure the caller must inspect.
// (std::expected arrives with C++23; this is the small part of it we need.)

#include <cassert>
#include <utility>
#include <variant>

namespace cost {

template <class E>
struct Unexpected {
  E error;
};

template <class E>
Unexpected<E> Fail(E error) {
  return Unexpected<E>{std::move(error)};
}

template <class T, class E>
class Result {
 public:
  Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}  // NOLINT: implicit by design
  template <class F>
  Result(Unexpected<F> failure) : state_(std::in_place_index<1>, E(std::move(failure.error))) {}  // NOLINT

  bool has_value() const { return state_.index() == 0; }
  explicit operator bool() const { return has_value(); }

  const T& value() const {
    assert(has_value());
    return *std::get_if<0>(&state_);
  }
  T& value() {
    assert(has_value());
    return *std::get_if<0>(&state_);
  }
  const E& error() const {
    assert(!has_value());
    return *std::get_if<1>(&state_);
  }
  const T& operator*() const { return value(); }
  T& operator*() { return value(); }
  const T* operator->() const { return &value(); }
  T* operator->() { return &value(); }

 private:
  std::variant<T, E> state_;
};

}  // namespace cost
