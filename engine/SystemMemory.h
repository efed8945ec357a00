#pragma once
// How much memory the system can give without swapping. Any thread.

namespace ornifex {

// The memory available now (Linux: MemAvailable), in bytes; 0 when the system does not tell.
unsigned long long AvailableMemory();

}  // namespace ornifex
