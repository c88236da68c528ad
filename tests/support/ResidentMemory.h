#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace pixtora::testing {

// A field of /proc/self/status in KiB: VmRSS (resident now), VmHWM (the resident peak),
// VmSize (the address space); -1 when the field is missing.
std::int64_t StatusKiB(const std::string& field);

// Sets this process's resident peak (VmHWM) to the memory resident now and gives that,
// in KiB.
std::int64_t ResetResidentPeakKiB();

// The resident peak in KiB of this process or of the largest of the processes it started
// and waited for, whichever is higher.
std::int64_t PeakKiBWithChildren();

// The bytes by which this process's resident memory grew at its peak while work ran,
// above what it held when the work began.
std::int64_t PeakGrowthDuring(const std::function<void()>& work);

// The sanitizers keep freed memory aside for a while and add their own, so the resident
// memory tells little there.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr bool kResidentMemoryTells = false;
#else
inline constexpr bool kResidentMemoryTells = true;
#endif

}  // namespace pixtora::testing
