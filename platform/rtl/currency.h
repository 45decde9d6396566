#pragma once
// Money as a 64-bit fixed-point number: the amount times 10,000.

#include <cmath>
#include <compare>
#include <cstdint>

namespace qb {

class Currency {
 public:
  static constexpr int64_t kScale = 10000;

  constexpr Currency() = default;
  static constexpr Currency FromRaw(int64_t raw) {
    Currency c;
    c.raw_ = raw;
    return c;
  }
  static constexpr Currency FromInt(int64_t units) { return FromRaw(units * kScale); }
  // Rounded to the nearest ten-thousandth, halves to even.
  static Currency FromDouble(double value) {
    // nearbyint follows the current rounding mode, by default half to even: 0.03125 scales to
    // 312.5 and becomes 312, while 0.09375 scales to 937.5 and becomes 938.
    return FromRaw(static_cast<int64_t>(std::nearbyint(value * static_cast<double>(kScale))));
  }

  constexpr int64_t Raw() const { return raw_; }
  double ToDouble() const { return static_cast<double>(raw_) / static_cast<double>(kScale); }

  constexpr Currency operator-() const { return FromRaw(-raw_); }
  constexpr Currency operator+(Currency other) const { return FromRaw(raw_ + other.raw_); }
  constexpr Currency operator-(Currency other) const { return FromRaw(raw_ - other.raw_); }
  // A whole-number factor leaves the scale as it is, so no division by kScale follows.
  constexpr Currency operator*(int64_t factor) const { return FromRaw(raw_ * factor); }
  constexpr Currency& operator+=(Currency other) {
    raw_ += other.raw_;
    return *this;
  }
  constexpr Currency& operator-=(Currency other) {
    raw_ -= other.raw_;
    return *this;
  }
  constexpr auto operator<=>(const Currency&) const = default;

 private:
  int64_t raw_ = 0;
};

}  // namespace qb
