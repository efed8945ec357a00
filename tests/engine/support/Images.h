#pragma once
// Conversion tests: a sandbox with its own work folder, checked empty at the end, and what the
// outputs are called. The sample files themselves come from tests/support/Images.h.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/RasterConversion.h"
#include "tests/support/Images.h"
#include "tests/support/TempDir.h"

namespace ornifex::test {

// Runs check in a child process that has given up root (when the tests run as root), so that file
// permissions hold. Returns 0 when check was true, 1 when false, 2 when root could not be given up.
int InChildWithoutRoot(const std::function<bool()>& check);

// File names in a folder, sorted; "" entries never.
std::vector<std::string> FolderEntries(const std::string& folder);

// A test that converts: XDG_CACHE_HOME points at a folder of its own, and the work folder under it
// must be empty when the test ends.
class ConversionSandbox : public ::testing::Test {
protected:
    ConversionSandbox();
    void TearDown() override;

    TempDir cache_;
    ScopedEnv cacheEnv_;
    TempDir dir_;  // inputs and outputs
    std::string WorkFolderPath() const;
};

// Default settings with saveFormat as the output format.
ConvertSettings Settings(const std::string& saveFormat);
// Every output format's name, in the table's order: the tests that cover each format cover a new one.
std::vector<std::string> OutputFormatNames();
// What identify calls each output format, and the extension it gets.
std::string IdentifiedAs(const std::string& saveFormat);
std::string Extension(const std::string& saveFormat);

}  // namespace ornifex::test
