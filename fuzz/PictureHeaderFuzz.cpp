// The readers of outside input that run before any tool: a picture's header and frames read from a
// file of the input bytes, an SVG's width from its text, and ImageMagick's resource listing. None
// may crash, hang or claim what the bytes cannot hold. The file lives in a private temporary folder.
#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/MagickResources.h"
#include "engine/PictureSize.h"
#include "engine/SvgSize.h"
#include "fuzz/WriteFile.h"

namespace {

std::string gFolder;

void RemoveFolder() { ::rmdir(gFolder.c_str()); }

using ornifex::fuzz::WriteFile;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/ornifex-fuzz-XXXXXX";
    if (!::mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        std::abort();
    }
    gFolder = pattern;
    std::atexit(RemoveFolder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    const std::string path = gFolder + "/input";
    WriteFile(path, bytes);
    const ornifex::TPictureSize picture = ornifex::ReadPictureSize(path);
    ::unlink(path.c_str());
    // A frame takes at least ten bytes of a file (a GIF's image descriptor and its block end).
    if (picture.known && picture.frames > 1 && picture.frames > size / 10 + 1) {
        std::fprintf(stderr, "%llu frames from %zu bytes\n", picture.frames, size);
        std::abort();
    }
    if (!picture.known && (picture.frames || picture.width || picture.height)) std::abort();

    const double width = ornifex::SvgWidthOfText(bytes);
    if (!std::isfinite(width) || width < 0) std::abort();

    (void)ornifex::ParseMagickResources(std::string(bytes));
    return 0;
}
