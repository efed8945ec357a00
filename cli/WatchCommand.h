#pragma once
// ornifex-convert --watch: a folder's images converted as they land in it, until the program is
// asked to end. No toolkit here.
#include <string>

#include "cli/ConvertCommand.h"
#include "cli/ConvertOptions.h"

namespace ornifex {

// Whether a watch passes over a file of this name: hidden, or a download or copy still under way
// (".part", ".partial", ".crdownload", ".tmp", or a "~" at the end).
bool PassedOverName(const std::string& name);

// Converts the images in options.Watch (relative to currentFolder) and its sub-folders that have no
// output yet, then each one that lands there once it is whole, never its own outputs, until
// streams.terminationFd becomes readable; one record a file, as a run over paths gives. The exit
// status: 0 once asked to end; 1 when the folder could not be watched or went away; 2 when it is no
// folder.
int RunWatchCommand(const TConvertOptions& options, const std::string& currentFolder,
                    const TCommandStreams& streams);

}  // namespace ornifex
