#pragma once
// Why a name pattern cannot name the window's outputs, in the user's language. No toolkit here; any
// thread.
#include <string>

#include "appcore/BatchRunner.h"

namespace ornifex {

// "" when pattern can name files (an empty one names each output after its source); else one line
// through translate: a folder delimiter, a token the pattern language does not know, or no name.
std::string NamePatternProblem(const std::string& pattern, const TranslateFunction& translate);

}  // namespace ornifex
