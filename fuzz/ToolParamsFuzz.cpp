// The tools' parameter strings with any file names. Each name must come back from the split as one
// argument that is exactly the name in the tool's own spelling: '%' doubled where the tool expands
// it, a frame selector where one is asked for, nothing else added, dropped or split. The other
// arguments must be those the same call gives for plain names.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "engine/GhostscriptParams.h"
#include "engine/MagickParams.h"
#include "engine/OutputFormats.h"
#include "engine/Text.h"
#include "engine/ToolCommandLine.h"

namespace {

using ornifex::SplitArguments;

// What the tool reads as the literal name: "%%" for each '%'.
std::string Doubled(const std::string& name) {
    std::string out;
    for (char c : name) out += c == '%' ? std::string("%%") : std::string(1, c);
    return out;
}

[[noreturn]] void Fail(const char* builder, const char* what, const std::string& params) {
    std::fprintf(stderr, "%s: %s in\n%s\n", builder, what, params.c_str());
    std::abort();
}

// A name's argument: the one the plain name gives, and the one the fuzzed name must give.
using Slot = std::pair<std::string, std::string>;

// built and reference come from the same call, with the fuzzed names and the plain ones; slots
// are in the order the names stand in the parameters.
void Check(const char* builder, const std::string& built, const std::string& reference,
           const std::vector<Slot>& slots) {
    const std::vector<std::string> got = SplitArguments(built);
    const std::vector<std::string> want = SplitArguments(reference);
    if (got.size() != want.size()) Fail(builder, "a different number of arguments", built);
    std::size_t next = 0;
    for (std::size_t i = 0; i < got.size(); ++i) {
        if (next < slots.size() && want[i] == slots[next].first) {
            if (got[i] != slots[next].second) Fail(builder, "a name not given back exactly", built);
            ++next;
        } else if (got[i] != want[i]) {
            Fail(builder, "an option changed by a name", built);
        }
    }
    if (next != slots.size()) Fail(builder, "a name missing where expected", reference);
}

void CheckAlone(const char* builder, const std::string& arg, const std::string& expected) {
    const std::vector<std::string> got = SplitArguments(arg);
    if (got.size() != 1 || got[0] != expected) Fail(builder, "a name not given back exactly", arg);
}

std::string PathFrom(std::string bytes) {
    std::erase(bytes, '\0');
    return "/" + bytes;
}

const std::string kIn = "/plain/in.png";
const std::string kOut = "/plain/out.jpg";
const std::string kFonts = "/plain/fonts";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider provider(data, size);
    ornifex::ConvertSettings settings;
    settings.SaveFormat = &ornifex::kOutputFormats[provider.ConsumeIntegralInRange<std::size_t>(
        0, std::size(ornifex::kOutputFormats) - 1)];
    settings.Quality = provider.ConsumeIntegralInRange(0, 100);
    settings.UseWidth = provider.ConsumeBool();
    settings.Width = provider.ConsumeIntegralInRange(1, 20000);
    const std::string format = provider.PickValueInArray({"JPG", "PNG", "SVG", "GIF", "RAW", "PDF", "AI"});
    const int percent = provider.ConsumeIntegralInRange(0, 400);
    const int page = provider.ConsumeIntegralInRange(0, 3);
    const bool trueColour = provider.ConsumeBool();
    const std::string in = PathFrom(provider.ConsumeRandomLengthString(size));
    const std::string out = PathFrom(provider.ConsumeRemainingBytesAsString());

    CheckAlone("MagickInputArg", ornifex::MagickInputArg(in, "[0]"), Doubled(in) + "[0]");
    CheckAlone("MagickInputArg", ornifex::MagickInputArg(in, ""), in);
    CheckAlone("MagickOutputArg", ornifex::MagickOutputArg(out), Doubled(out));

    // Only an output that keeps every frame reads the input without a selector, and then literally.
    const bool allFrames = settings.SaveFormat->KeepsAllFrames;
    Check("DirectMagickParams", ornifex::DirectMagickParams(settings, format, percent, in, out),
          ornifex::DirectMagickParams(settings, format, percent, kIn, kOut),
          {{allFrames ? kIn : kIn + "[0]", allFrames ? in : Doubled(in) + "[0]"}, {kOut, Doubled(out)}});
    Check("BitmapMagickParams", ornifex::BitmapMagickParams(settings, format, percent, in, out, trueColour),
          ornifex::BitmapMagickParams(settings, format, percent, kIn, kOut, trueColour),
          {{kIn + "[0]", Doubled(in) + "[0]"}, {"BMP3:" + kOut, "BMP3:" + Doubled(out)}});
    Check("CjpegParams", ornifex::CjpegParams(settings, out, in), ornifex::CjpegParams(settings, kOut, kIn),
          {{kOut, out}, {kIn, in}});

    Check("AiGhostscriptParams", ornifex::AiGhostscriptParams(out, in),
          ornifex::AiGhostscriptParams(kOut, kIn),
          {{"-sOutputFile=" + kOut, "-sOutputFile=" + Doubled(out)}, {kIn, in}});
    Check("PdfGhostscriptParams", ornifex::PdfGhostscriptParams(in, out, in, page),
          ornifex::PdfGhostscriptParams(kFonts, kOut, kIn, page),
          {{"-sFONTPATH=" + kFonts, "-sFONTPATH=" + in},
           {"-sOutputFile=" + kOut + "-%03d.bmp", "-sOutputFile=" + Doubled(out) + "-%03d.bmp"},
           {kIn, in}});
    Check("PdfInfoGhostscriptParams", ornifex::PdfInfoGhostscriptParams(in),
          ornifex::PdfInfoGhostscriptParams(kIn), {{kIn, in}});
    return 0;
}
