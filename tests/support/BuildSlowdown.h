#pragma once

namespace pixtora::testing {

// How many times longer the build under test takes for the same work than the plain
// optimised build: the sanitized builds are unoptimised and check every memory access or
// every access shared between threads. A test that bounds how long some work may take
// writes the bound for the plain build and multiplies it by this.
inline constexpr int kBuildSlowdown = PIXTORA_BUILD_SLOWDOWN;

}  // namespace pixtora::testing
