#pragma once
// A file-list row's status, as data; only the display translates it. Any thread.

namespace ornifex {

enum class TRowStatus { Ready, Converting, Success, Fail, Stopped };

// The catalogue key of the status's display text.
const char* RowStatusKey(TRowStatus status);

}  // namespace ornifex
