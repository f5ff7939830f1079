/*
 * Each curve is a small shape function over progress from 0 to 1; one shared helper scales time
 * into that range and the result back to the range from b to b + c.
 */
#include "engine/anim/easing.h"

#include <cmath>

namespace engine::easing {

namespace {
// Shapes a normalized progress u in [0, 1]; the ends are pinned so results are exact there.
template <class F>
float eased(float t, float d, float b, float c, F shape) {
    // Testing d first avoids dividing by zero: a change without duration is already finished.
    if (d <= 0 || t >= d) return b + c;
    if (t <= 0) return b;
    return b + c * shape(t / d);
}
}  // namespace

float linear(float t, float d, float b, float c) {
    return eased(t, d, b, c, [](float u) { return u; });
}
float inQuad(float t, float d, float b, float c) {
    return eased(t, d, b, c, [](float u) { return u * u; });
}
float outQuad(float t, float d, float b, float c) {
    return eased(t, d, b, c, [](float u) { return u * (2 - u); });
}
float inOutQuad(float t, float d, float b, float c) {
    // The two halves meet at u = 0.5, where both formulas give 0.5.
    return eased(t, d, b, c, [](float u) { return u < 0.5f ? 2 * u * u : -1 + (4 - 2 * u) * u; });
}
float inExpo(float t, float d, float b, float c) {
    // At u = 0 this is 2^-10, not 0, so the exact start comes from the pinning in eased.
    return eased(t, d, b, c, [](float u) { return std::pow(2.f, 10 * (u - 1)); });
}
float outExpo(float t, float d, float b, float c) {
    return eased(t, d, b, c, [](float u) { return 1 - std::pow(2.f, -10 * u); });
}
float inOutExpo(float t, float d, float b, float c) {
    return eased(t, d, b, c, [](float u) {
        return u < 0.5f ? std::pow(2.f, 20 * u - 10) / 2 : (2 - std::pow(2.f, -20 * u + 10)) / 2;
    });
}

}  // namespace engine::easing
