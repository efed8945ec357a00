// DetectFileFormat on files made of the input bytes: once under a fixed name without an extension,
// and, when the input starts with a line that can be a file name, under that name as well, so the
// extension rules meet every kind of name. The files live in a private temporary folder; a name
// holding '/' or naming "." or ".." is never used, so no input reaches outside it.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>

#include "engine/FileFormat.h"
#include "fuzz/WriteFile.h"

namespace {

// What the first bytes can name, and what only an extension can.
const std::set<std::string> kByContent{
    "JPG",      "BMP",  "GIF", "WEBP", "TIFF", "PSD", "RAW", "PDF",      "PNG",  "HEIC",   "HDR",
    "UltraHDR", "EPS",  "ICO", "WMF",  "RAS",  "JXR", "JP2", "JPEG2000", "FLIF", "SPRITE", "VICAR",
    "ORF",      "FTV",  "AAI", "ART",  "CIN",  "DCX", "DDS", "IIQ",      "JBIG", "JNG",    "PCX",
    "PICT",     "VIFF", "XCF", "YUV",  "AVIF", "JXL", "PBM", "PGM",      "PPM",  "PAM"};
const std::set<std::string> kByName{"AI",   "JPG",  "PNG",  "GIF",  "BMP", "RAW", "PSD", "PDF", "SVG", "TGA",
                                    "JPEG", "WEBP", "HEIC", "AVIF", "PBM", "PGM", "PPM", "PAM", "PNM", "JXL"};

// Bytes are only looked at in files longer than this.
constexpr std::size_t kHead = 17;

std::string gFolder;

void RemoveFolder() {
    ::rmdir((gFolder + "/named").c_str());
    ::rmdir(gFolder.c_str());
}

void Fail(const char* what, const std::string& path, const std::string& result) {
    std::fprintf(stderr, "%s: \"%s\" gave \"%s\"\n", what, path.c_str(), result.c_str());
    std::abort();
}

using ornifex::fuzz::WriteFile;

bool PlausibleName(std::string_view name) {
    return !name.empty() && name.size() <= 255 && name != "." && name != ".." &&
           name.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/ornifex-fuzz-XXXXXX";
    if (!::mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        std::abort();
    }
    gFolder = pattern;
    ::mkdir((gFolder + "/named").c_str(), 0700);
    std::atexit(RemoveFolder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    const std::string fixed = gFolder + "/input";
    WriteFile(fixed, bytes);
    const std::string plain = ornifex::DetectFileFormat(fixed);
    ::unlink(fixed.c_str());
    if (!plain.empty() && !kByContent.count(plain)) Fail("unknown format", fixed, plain);
    if (size <= kHead && !plain.empty()) Fail("format from too few bytes", fixed, plain);

    const std::size_t newline = bytes.substr(0, 256).find('\n');
    if (newline == std::string_view::npos || !PlausibleName(bytes.substr(0, newline))) return 0;
    const std::string_view content = bytes.substr(newline + 1);
    const std::string named = gFolder + "/named/" + std::string(bytes.substr(0, newline));
    WriteFile(named, content);
    const std::string result = ornifex::DetectFileFormat(named);
    ::unlink(named.c_str());
    if (!result.empty() && !kByContent.count(result) && !kByName.count(result))
        Fail("unknown format", named, result);
    if (content.size() <= kHead && !result.empty() && !kByName.count(result))
        Fail("format from too few bytes", named, result);
    return 0;
}
