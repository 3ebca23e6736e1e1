#pragma once
// A variable given a value for the length of a scope: the value it had comes
// back when the scope ends, whatever the way out (a return, an exception).
#include <utility>

namespace vek {

template <typename T>
class ScopedValue {
public:
    ScopedValue(T& target, T value) : target_(target), saved_(target) { target_ = std::move(value); }
    ~ScopedValue() { target_ = std::move(saved_); }
    ScopedValue(const ScopedValue&) = delete;
    ScopedValue& operator=(const ScopedValue&) = delete;

private:
    T& target_;
    T saved_;
};

}  // namespace vek
