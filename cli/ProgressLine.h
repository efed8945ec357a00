#pragma once
// The live progress line of ornifex-convert. No toolkit here; a pure function.
#include <chrono>
#include <string>

namespace ornifex {

// "12/48 files, 1 failed, 0:03 elapsed, about 0:09 left"; the time left is estimated from the
// pace so far once a file has finished.
std::string ProgressLine(int done, int total, int failed, std::chrono::milliseconds elapsed);

// What an interrupted run did: "interrupted: 16 converted, 45 not converted", failures between the
// two when there were any.
std::string InterruptedLine(int converted, int failed, int notConverted);

// m:ss, or h:mm:ss from an hour on.
std::string ClockText(std::chrono::seconds time);

}  // namespace ornifex
