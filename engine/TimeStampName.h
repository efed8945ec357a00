#pragma once
// Names for temporary files, made from the local clock: "yyyymmdd_hhnnsszzz".
// Callable from any thread; each call reads the clock afresh.
#include <chrono>
#include <string>

namespace ornifex {

// The name for the given moment, in local time, with three-digit milliseconds.
std::string TimeStampName(std::chrono::system_clock::time_point when);

// The name for now.
std::string TimeStampName();

}  // namespace ornifex
