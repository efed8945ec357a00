#pragma once
// How many conversions run at once. Any thread.

namespace ornifex {

// The cores this program may run on.
int AvailableCores();

// One per core, but no more than the memory now available holds, at kBytesPerJob each, so that a
// batch never pushes the desktop into swapping. At least 1.
int AutomaticJobs();

// The stored setting as a number of workers: 0 (or less) is automatic.
int ResolveJobs(int setting);

// What one running conversion of a 12-megapixel photo needs at its peak, with room to spare.
inline constexpr unsigned long long kBytesPerJob = 300ull << 20;

// The most conversions at once the setting takes.
inline constexpr int kMostJobs = 64;

}  // namespace ornifex
