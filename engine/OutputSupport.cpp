#include "engine/OutputSupport.h"

#include <algorithm>
#include <mutex>

#include "engine/ProcessRunner.h"

namespace ornifex {

namespace {

// What a format needs besides ImageMagick, and how the encoder is seen to answer for it.
struct TEncoderNeed {
    std::string_view format;
    const char* tool;
    const char* name;
    const char* package;
};
constexpr TEncoderNeed kNeeds[] = {
    {"AVIF", kHeifEncTool, "heif-enc", "libheif-examples"},
    {"HEIC", kHeifEncTool, "heif-enc", "libheif-examples"},
    {"JXL", kCjxlTool, "cjxl", "libjxl-tools"},
};

struct TProbe {
    std::once_flag once;
    std::mutex mutex;
    std::vector<std::string> missing;  // guarded by mutex: format names found unwritable
    std::vector<std::string> testing;  // guarded by mutex: the seam's, when set
    bool seamSet = false;
};
TProbe& Probe() {
    static TProbe probe;
    return probe;
}

// heif-enc lists its encoders by compression ("AVIF encoders:" then "- aom = ..." lines); a
// libheif built without an AV1 or HEVC encoder lists none under that heading.
bool HeifEncListsEncoder(const std::string& listing, const std::string& heading) {
    const std::size_t at = listing.find(heading + " encoders:");
    if (at == std::string::npos) return false;
    const std::size_t next = listing.find('\n', at);
    return next != std::string::npos && listing.compare(next + 1, 2, "- ") == 0;
}

void RunProbe() {
    std::call_once(Probe().once, [] {
        const ToolRun heif = RunTool(ToolPath(kHeifEncTool), "--list-encoders");
        const ToolRun cjxl = RunTool(ToolPath(kCjxlTool), "--version");
        std::vector<std::string> missing;
        if (!HeifEncListsEncoder(heif.output, "AVIF")) missing.emplace_back("AVIF");
        if (!HeifEncListsEncoder(heif.output, "HEIC")) missing.emplace_back("HEIC");
        if (cjxl.exitCode != 0 || cjxl.output.find("cjxl") == std::string::npos) missing.emplace_back("JXL");
        const std::lock_guard lock(Probe().mutex);
        Probe().missing = std::move(missing);
    });
}

}  // namespace

void ProbeOutputSupport() { RunProbe(); }

TOutputSupport OutputSupport(const TOutputFormat& format) {
    const auto need = std::find_if(std::begin(kNeeds), std::end(kNeeds),
                                   [&](const TEncoderNeed& n) { return n.format == format.Name; });
    if (need == std::end(kNeeds)) return {};
    bool missing = false;
    {
        std::unique_lock lock(Probe().mutex);
        if (!Probe().seamSet) {
            lock.unlock();
            RunProbe();
            lock.lock();
        }
        const std::vector<std::string>& names = Probe().seamSet ? Probe().testing : Probe().missing;
        missing = std::find(names.begin(), names.end(), format.Name) != names.end();
    }
    if (!missing) return {};
    return {false, need->name, need->package};
}

bool CanWrite(const TOutputFormat& format) { return OutputSupport(format).writable; }

std::vector<const TOutputFormat*> WritableOutputFormats() {
    std::vector<const TOutputFormat*> rows;
    for (const TOutputFormat& format : kOutputFormats)
        if (CanWrite(format)) rows.push_back(&format);
    return rows;
}

std::string MissingEncoderText(const TOutputFormat& format) {
    const TOutputSupport support = OutputSupport(format);
    if (support.writable) return "";
    return support.package + " (" + support.tool + ")";
}

void SetMissingEncodersForTesting(const std::vector<std::string>& formats) {
    const std::lock_guard lock(Probe().mutex);
    Probe().testing = formats;
    Probe().seamSet = !formats.empty();
}

}  // namespace ornifex
