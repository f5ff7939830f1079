#pragma once
// Easing functions: the value at time t of a change from b by c that takes d ms.
// Every one gives b at t = 0 and exactly b + c at t = d.
namespace engine {

using Easing = float (*)(float t, float d, float b, float c);

namespace easing {
float linear(float t, float d, float b, float c);
float inQuad(float t, float d, float b, float c);
float outQuad(float t, float d, float b, float c);
float inOutQuad(float t, float d, float b, float c);
float inExpo(float t, float d, float b, float c);
float outExpo(float t, float d, float b, float c);
float inOutExpo(float t, float d, float b, float c);
}  // namespace easing

}  // namespace engine
