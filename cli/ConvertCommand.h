#pragma once
// ornifex-convert's run: the sources from the paths, the batch, the records. No toolkit here.
#include <cstdio>
#include <string>
#include <vector>

#include "cli/ConvertOptions.h"

namespace ornifex {

// One source: a file to convert, or a named path that cannot be (then failure says why).
struct TSource {
    std::string path;
    std::string format;      // the detected format name; "" with a failure
    std::string saveFolder;  // the source's own output folder; "" for the batch's
    std::string failure;
};

// The sources of the paths, as the window takes a drop: folders walked, the same detection, a path
// named twice taken once. Files that are not recognised are passed over inside folders and are
// failures when named. With --output and --keep-folders a folder's files keep their sub-folders
// under DIR/<folder name>/. Relative paths are made absolute against currentFolder.
std::vector<TSource> CollectSources(const TConvertOptions& options, const std::string& currentFolder);

struct TCommandStreams {
    std::FILE* out = stdout;
    std::FILE* err = stderr;
    bool progress = false;   // a live progress line on err
    int terminationFd = -1;  // readable once the program is asked to end
};

// Converts the sources (or with --dry-run prints the outputs each would give, under the names the
// batch would reserve, and writes nothing); the exit status: 0 every source converted, 1 one failed, 130
// interrupted.
int RunConvertCommand(const TConvertOptions& options, const std::vector<TSource>& sources,
                      const TCommandStreams& streams);

}  // namespace ornifex
