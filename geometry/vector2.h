// The one plain two-dimensional vector kit of the plug-in's geometry and of the batch engine:
// sums, differences, scaling, dot and cross products and lengths of any record with the double
// members x and y (the host's Point2, the batch engine's Vec), so that neither needs the other's
// types. Callers take the names they use with using-declarations.
#pragma once

#include <cmath>
#include <concepts>
#include <type_traits>

namespace vector2 {

template <class V>
concept Planar = std::is_aggregate_v<V> && requires(V v) {
  { v.x } -> std::same_as<double&>;
  { v.y } -> std::same_as<double&>;
};

template <Planar V>
constexpr V operator+(V a, V b) {
  return V{a.x + b.x, a.y + b.y};
}
template <Planar V>
constexpr V operator-(V a, V b) {
  return V{a.x - b.x, a.y - b.y};
}
template <Planar V>
constexpr V operator*(V a, double s) {
  return V{a.x * s, a.y * s};
}
template <Planar V>
constexpr double Dot(V a, V b) {
  return a.x * b.x + a.y * b.y;
}
template <Planar V>
constexpr double Cross(V a, V b) {
  return a.x * b.y - a.y * b.x;
}
template <Planar V>
double Norm(V a) {
  return std::hypot(a.x, a.y);
}
template <Planar V>
double Distance(V a, V b) {
  return std::hypot(a.x - b.x, a.y - b.y);
}

}  // namespace vector2
