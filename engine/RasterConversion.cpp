#include "engine/RasterConversion.h"

#include <sys/statvfs.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

#include "engine/ConversionPaths.h"
#include "engine/EncoderConversion.h"
#include "engine/EncoderParams.h"
#include "engine/FileFormat.h"
#include "engine/InputRoutes.h"
#include "engine/MagickMessages.h"
#include "engine/MagickParams.h"
#include "engine/MagickResources.h"
#include "engine/OutputFile.h"
#include "engine/OutputFormats.h"
#include "engine/OutputNames.h"
#include "engine/OutputSignature.h"
#include "engine/PhotoMetadata.h"
#include "engine/PictureLimits.h"
#include "engine/PictureSize.h"
#include "engine/ProcessRunner.h"
#include "engine/RunFolder.h"
#include "engine/ShrinkOnLoad.h"
#include "engine/SizeMode.h"
#include "engine/SpecialFolders.h"
#include "engine/SvgSize.h"
#include "engine/SystemMemory.h"
#include "engine/Text.h"
#include "engine/TiffLayout.h"
#include "engine/ToolControl.h"

namespace fs = std::filesystem;

namespace ornifex {

namespace {

// ImageMagick expands an input name holding any of these as a wildcard pattern over the file's
// folder, and reads a name starting with '@' as a list of files. Such inputs are handed to it under
// a plain name in the conversion's own folder instead (outputs always have a plain name of ours).
bool ImageMagickWouldExpand(const std::string& path) {
    const std::string name = FileNameOf(path);
    return name.find_first_of("*?[]{}") != std::string::npos || (!name.empty() && name.front() == '@');
}

// The extension of path when it is plain letters and digits (ImageMagick knows SVG only by its
// extension), else "".
std::string PlainExtensionOf(const std::string& path) {
    const std::string name = FileNameOf(path);
    const auto dot = name.find_last_of('.');
    if (dot == std::string::npos || dot + 1 == name.size()) return "";
    for (std::size_t i = dot + 1; i < name.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return "";
    }
    return name.substr(dot);
}

// The input as ImageMagick is to see it: the path itself, or a link to it under a plain name, with
// the coder that must read it in front when its extension alone named its format.
class InputName {
public:
    InputName(const std::string& path, const std::string& workFolder, const std::string& coder)
        : path_(path) {
        if (ImageMagickWouldExpand(path)) {
            link_ = workFolder + "input" + PlainExtensionOf(path);
            std::error_code ec;
            fs::create_symlink(path, link_, ec);
            if (ec) {
                link_.clear();
                failed_ = true;
            }
        }
        shown_ = (coder.empty() ? std::string() : coder + ":") + (link_.empty() ? path_ : link_);
    }
    ~InputName() {
        if (!link_.empty()) RemoveFileQuietly(link_);
    }
    InputName(const InputName&) = delete;
    InputName& operator=(const InputName&) = delete;

    bool ok() const { return !failed_; }
    const std::string& path() const { return shown_; }
    const std::string& source() const { return path_; }  // the file itself, for reading its metadata
    const std::string& file() const { return link_.empty() ? path_ : link_; }  // the name the tool reads

private:
    std::string path_;
    std::string link_;
    std::string shown_;
    bool failed_ = false;
};

// The bits per pixel of a BMP file's header, or 0.
int BitmapDepth(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    unsigned char header[30] = {};
    if (!in.read(reinterpret_cast<char*>(header), sizeof header)) return 0;
    if (header[0] != 'B' || header[1] != 'M') return 0;
    return header[28] | (header[29] << 8);
}

// What a tool's output is read against: the input, the names the tool was given (which its lines
// need not repeat) and the folders it wrote into.
struct TJudging {
    const InputName& input;
    std::string format;
    std::vector<std::string> names;
    std::vector<std::string> folders;
};

// Less than this free where a write failed is a full disk: a failed write has used up the rest.
constexpr unsigned long long kFullDiskRoom = 1ull << 20;

bool NoRoomIn(const std::vector<std::string>& folders) {
    for (const std::string& folder : folders) {
        struct statvfs fs {};
        if (::statvfs(folder.c_str(), &fs) == 0 &&
            static_cast<unsigned long long>(fs.f_bavail) * fs.f_frsize < kFullDiskRoom)
            return true;
    }
    return false;
}

// A verdict as a result: damage and errors fail, in plain words where the cause has them, with the
// tool's line kept beside; notes are kept.
TConversionResult FromVerdict(const TMagickVerdict& verdict, const TJudging& at) {
    if (!verdict.fails) {
        TConversionResult result(true);
        result.note = verdict.message;
        return result;
    }
    if (verdict.policy) return TConversionResult(TFailure::Policy, verdict.message);
    switch (verdict.cause) {
        case TMagickCause::WriteFailed:
            if (verdict.message.find("No space left on device") != std::string::npos || NoRoomIn(at.folders))
                return TConversionResult(TFailure::DiskFull, verdict.message);
            return TConversionResult(TFailure::ToolMessage, verdict.message);
        case TMagickCause::JpegPrecision:
            return TConversionResult(TFailure::JpegPrecision, verdict.message);
        case TMagickCause::OldJpegTiff:
            return TConversionResult(TFailure::OldJpegTiff, verdict.message);
        case TMagickCause::Damaged:
        case TMagickCause::Other:
            break;
    }
    // Whatever a reader made of them, text (but in a format that is text) and nothing are no picture.
    const TFileContent content = ContentOf(at.input.file());
    if (content == TFileContent::Empty) return TConversionResult(TFailure::EmptyFile, verdict.message);
    if (content == TFileContent::Text && at.format != "SVG" && at.format != "EPS")
        return TConversionResult(TFailure::TextFile, verdict.message);
    if (verdict.cause == TMagickCause::Damaged) return TConversionResult(TFailure::Damaged, verdict.message);
    return TConversionResult(TFailure::ToolMessage, verdict.message);
}

// ImageMagick reading the input alone, to nothing: why it could not, when a crash while writing
// kept it from saying so (an empty image to WEBP aborts in WriteBlob before the reader's lines are
// printed). A success when reading says nothing against the file.
TConversionResult JudgedReading(const TJudging& at, const TScratchFolder& scratch) {
    ConvertSettings settings;
    settings.SaveFormat = FindOutputFormat("PNG");
    const ToolRun run =
        RunTool(ToolPath(kMagickTool), DirectMagickParams(settings, at.format, 0, at.input.path(), "null:"),
                ToolOptions{scratch.path()});
    if (WhyUnfinished(run) != TFailure::None) return TConversionResult(true);
    return FromVerdict(JudgeMagickOutput(run.output, at.names), at);
}

// ImageMagick's verdict on its own output, as a result.
TConversionResult Judged(const ToolRun& run, const TJudging& at, const TScratchFolder& scratch) {
    if (const TFailure why = WhyUnfinished(run); why != TFailure::None) {
        // A tool that crashed says so before it ends; one the system ended for its memory says
        // nothing, and is not run again.
        if (why == TFailure::Killed && !run.output.empty()) {
            TConversionResult reading = JudgedReading(at, scratch);
            if (!reading) return reading;
        }
        return TConversionResult(why);
    }
    return FromVerdict(JudgeMagickOutput(run.output, at.names), at);
}

// The first line a tool printed.
std::string FirstLine(const std::string& text) {
    const std::size_t start = text.find_first_not_of("\r\n");
    if (start == std::string::npos) return {};
    return text.substr(start, text.find_first_of("\r\n", start) - start);
}

// The rename into place, or why there is no output: a tool that printed nothing and wrote nothing
// (a missing tool) says nothing more. A file that is not the format its name says never stands.
TConversionResult Committed(TOutputFile& output, TConversionResult result, const std::string& printed,
                            const TOutputFormat& format) {
    if (IsNonEmptyFile(output.WorkingPath())) {
        if (const std::string mismatch = SignatureMismatch(format, output.WorkingPath()); !mismatch.empty())
            return TConversionResult(TFailure::WrongFormat, FileNameOf(output.Path()) + " " + mismatch);
    }
    if (output.Commit()) return result;
    if (!output.TrashError().empty())
        return TConversionResult(TFailure::ToolMessage,
                                 "could not move to the trash: " + output.TrashError());
    if (output.error() != 0) return FolderFailure(output.FailedFolder(), output.error());
    return TConversionResult(TFailure::ToolMessage, FirstLine(printed));
}

// What the output carries of the source besides its pixels, alike in every format that holds it.
// ImageMagick's own copies differ (a PNG keeps the old EXIF preview, a WEBP loses its XMP, a TIFF
// keeps the profile and XMP alone, the JPEG route's bitmap carries nothing), so each output gets
// the source's, set upright. The colour profile ImageMagick carries itself, and drops only where the
// format cannot take it (an RGB profile on a grey PNG); only the bitmap of the cjpeg route loses it.
// A format that takes no metadata keeps the profile, as ImageMagick leaves it.
TMetadataOutcome CarryMetadata(const ConvertSettings& settings, const std::string& source,
                               const std::string& written) {
    if (!settings.SaveFormat->TakesMetadata) return {};
    return CopyPhotoMetadata(source, written, settings.StripMetadata,
                             settings.SaveFormat->Route == TConversionRoute::BitmapThenCjpeg);
}

void AddNote(TConversionResult& result, const std::string& note) {
    if (note.empty()) return;
    result.note += (result.note.empty() ? "" : "; ") + note;
}

// The tool's file with the source's metadata: what could not be carried is a note, and only an
// output that may still hold metadata asked to be taken out, or that Exiv2 may have damaged, fails.
bool WithMetadata(const ConvertSettings& settings, const std::string& format, const std::string& source,
                  const std::string& written, TConversionResult& result) {
    if (!IsNonEmptyFile(written)) return true;
    // A Netpbm picture holds none, and Exiv2, which cannot read one, would only say so.
    if (format == "PBM" || format == "PGM" || format == "PPM" || format == "PAM" || format == "PNM")
        return true;
    const TMetadataOutcome carried = CarryMetadata(settings, source, written);
    if (!carried.ok) {
        result = TConversionResult(TFailure::ToolMessage, carried.note);
        return false;
    }
    AddNote(result, carried.note);
    return true;
}

TConversionResult ConvertDirect(const ConvertSettings& settings, const std::string& format, int percent,
                                const InputName& input, TOutputFile& output, const TScratchFolder& scratch,
                                const TMagickContext& context) {
    const ToolRun run =
        RunTool(ToolPath(kMagickTool),
                DirectMagickParams(settings, format, percent, input.path(), output.WorkingPath(), context),
                ToolOptions{scratch.path()});
    const TJudging at{input, format, {input.file(), output.WorkingPath()}, {FolderOf(output.WorkingPath())}};
    TConversionResult judged = Judged(run, at, scratch);
    if (!judged) return judged;
    if (!WithMetadata(settings, format, input.source(), output.WorkingPath(), judged)) return judged;
    return Committed(output, std::move(judged), run.output, *settings.SaveFormat);
}

TConversionResult ConvertThroughCjpeg(const ConvertSettings& settings, const std::string& format, int percent,
                                      const InputName& input, TOutputFile& output,
                                      const TScratchFolder& scratch, const TMagickContext& context) {
    const ToolOptions options{scratch.path()};
    const std::string bitmapPath = scratch.path() + "bitmap.bmp";
    const TJudging at{input,
                      format,
                      {input.file(), bitmapPath, output.WorkingPath()},
                      {scratch.path(), FolderOf(output.WorkingPath())}};
    ToolRun bitmapRun = RunTool(
        ToolPath(kMagickTool),
        BitmapMagickParams(settings, format, percent, input.path(), bitmapPath, false, context), options);
    TConversionResult judged = Judged(bitmapRun, at, scratch);
    // ImageMagick writes images of few colours as 1- or 4-bit bitmaps, which cjpeg cannot read.
    const int depth = BitmapDepth(bitmapPath);
    if (judged && depth > 0 && depth < 8) {
        bitmapRun = RunTool(
            ToolPath(kMagickTool),
            BitmapMagickParams(settings, format, percent, input.path(), bitmapPath, true, context), options);
        judged = Judged(bitmapRun, at, scratch);
    }
    // ImageMagick fills what a damaged input lacks and says so: that fails here as on every route,
    // rather than encode the filler as a success.
    if (!judged) return judged;
    if (!IsNonEmptyFile(bitmapPath))
        return TConversionResult(TFailure::ToolMessage, FirstLine(bitmapRun.output));

    const ToolRun jpegRun =
        RunTool(ToolPath(kCjpegTool),
                CjpegParams(settings, output.WorkingPath(), bitmapPath, context.profile), options);
    if (const TFailure why = WhyUnfinished(jpegRun); why != TFailure::None) return TConversionResult(why);
    // cjpeg prints only when it fails, as on a full disk ("Output file write error --- out of disk
    // space?"), where it leaves the JPEG cut short: any line it prints fails the conversion.
    if (const TConversionResult written = FromVerdict(JudgeMagickOutput(jpegRun.output, at.names), at);
        !written)
        return written;
    // cjpeg leaves an empty file behind for an empty or cut-short bitmap.
    if (!WithMetadata(settings, format, input.source(), output.WorkingPath(), judged)) return judged;
    return Committed(output, std::move(judged), jpegRun.output, *settings.SaveFormat);
}

// A JPEG recompressed by cjxl as it is; a failure of cjxl's (a kind of JPEG it cannot take as it
// is, such as CMYK) is only known to have happened: the pixels' way is then taken.
TConversionResult ConvertJpegAsItIs(const ConvertSettings& settings, const InputName& input,
                                    TOutputFile& output, const TScratchFolder& scratch) {
    TMetadataOutcome prepared;
    const std::string jpeg = JpegForCjxl(settings, input.file(), scratch.path(), prepared);
    if (jpeg.empty()) return TConversionResult(TFailure::ToolMessage, prepared.note);
    TConversionResult result = RunEncoder(settings, jpeg, output.WorkingPath(), true, scratch.path());
    AddNote(result, prepared.note);
    return result;
}

// ImageMagick writes the picture as a PNG, which the format's encoder turns into the output.
TConversionResult ConvertThroughEncoder(const ConvertSettings& settings, const std::string& format,
                                        int percent, const InputName& input, TOutputFile& output,
                                        const TScratchFolder& scratch, const TMagickContext& context) {
    if (TakesJpegAsItIs(settings, format, percent)) {
        TConversionResult asItIs = ConvertJpegAsItIs(settings, input, output, scratch);
        if (asItIs || asItIs.failure == TFailure::Stopped || asItIs.failure == TFailure::TimedOut)
            return asItIs ? Committed(output, std::move(asItIs), "", *settings.SaveFormat) : asItIs;
        RemoveFileQuietly(output.WorkingPath());
    }
    const std::string pngPath = scratch.path() + "between.png";
    const TJudging at{input,
                      format,
                      {input.file(), pngPath, output.WorkingPath()},
                      {scratch.path(), FolderOf(output.WorkingPath())}};
    const ToolRun pngRun =
        RunTool(ToolPath(kMagickTool),
                IntermediatePngParams(settings, format, percent, input.path(), pngPath, context),
                ToolOptions{scratch.path()});
    TConversionResult judged = Judged(pngRun, at, scratch);
    if (!judged) return judged;
    if (!IsNonEmptyFile(pngPath)) return TConversionResult(TFailure::ToolMessage, FirstLine(pngRun.output));
    const TMetadataOutcome carried = PrepareBetween(settings, input.source(), pngPath);
    if (!carried.ok) return TConversionResult(TFailure::ToolMessage, carried.note);
    AddNote(judged, carried.note);
    const TConversionResult encoded =
        RunEncoder(settings, pngPath, output.WorkingPath(), false, scratch.path());
    RemoveFileQuietly(pngPath);
    if (!encoded) return encoded;
    return Committed(output, std::move(judged), "", *settings.SaveFormat);
}

// What a picture may take: the job's share, or outside a batch what the system has.
unsigned long long JobMemory() {
    return CurrentJob().MemoryBytes > 0 ? CurrentJob().MemoryBytes : AvailableMemory();
}

}  // namespace

std::string TOutputNaming::Candidate(int counter) const {
    if (counter <= 0) return folder + base + "." + ext;
    return folder + base + " (" + std::to_string(counter) + ")." + ext;
}

TOutputNaming OutputNaming(const ConvertSettings& settings, const std::string& path, const std::string& ext) {
    TOutputNaming naming;
    naming.base = PatternedBase(settings, path);
    naming.folder = settings.SavePath.empty() ? FolderOf(path) : WithTrailingDelimiter(settings.SavePath);
    naming.ext = LowerAscii(ext);
    return naming;
}

std::string GetOutputName(const ConvertSettings& settings, const std::string& path, const std::string& ext) {
    const TOutputNaming naming = OutputNaming(settings, path, ext);
    std::string candidate = naming.Candidate(0);
    for (int counter = 1; EntryStands(candidate); ++counter) candidate = naming.Candidate(counter);
    return candidate;
}

TConversionResult ConvertImage(const ConvertSettings& settings, const std::string& namePath,
                               const std::string& format, int percent, const std::string& sourcePath) {
    // Inputs that take a route of their own: through another tool, or a picture a page.
    if (percent == 0 && (sourcePath.empty() || sourcePath == namePath))
        if (std::optional<TConversionResult> routed = ConvertByInput(settings, namePath, format))
            return *routed;
    TOutputFile output(settings, AbsolutePath(namePath), OutputExtension(*settings.SaveFormat));
    return ConvertImageTo(output, settings, format, percent, sourcePath.empty() ? namePath : sourcePath);
}

namespace {

TConversionResult ConvertPicture(TOutputFile& output, const ConvertSettings& settings,
                                 const std::string& format, int percent, const std::string& sourcePath,
                                 TFrames frames, const std::string& profilePath,
                                 const TMagickContext& page = {}) {
    if (output.skipped()) return SkippedResult(output.Path());
    if (!output.ok()) return FolderFailure(output.FailedFolder(), output.error());
    const std::string inputPath = AbsolutePath(sourcePath);
    if (format == "TIFF" && IsMisreadGreyAlphaTiff(inputPath))
        return TConversionResult(TFailure::MisreadGreyAlphaTiff);
    // Refused before any tool starts: beyond ImageMagick's limits it would fail anyway, but only
    // after decoding, and an animation of more frames than memory holds would take it all.
    const TPictureSize size = ReadPictureSize(inputPath);
    const unsigned long long targetWidth =
        ResizesOutput(settings) ? ResizedWidth(settings, size.width, size.height) : 0;
    const TFrameUse use = frames.kind == TFrames::TKind::ByOutput ? FramesTaken(settings)
                          : frames.kind == TFrames::TKind::Every  ? TFrameUse::All
                                                                  : TFrameUse::First;
    if (auto refused = PictureRefusal(size, use, LimitsForShare(MagickResources(), CurrentJob().MemoryBytes),
                                      JobMemory(), targetWidth))
        return *refused;
    TMagickContext context = page;
    // Only a half of the bitmap foreseen is scaled as one: any other (a page whose user unit
    // enlarges it, say) is resized whole.
    if (!size.known || size.width != context.halvedPageWidth / 2 ||
        size.height != context.halvedPageHeight / 2)
        context.halvedPageWidth = context.halvedPageHeight = 0;
    context.memoryShare = CurrentJob().MemoryBytes;
    context.profile = profilePath;
    if (frames.kind == TFrames::TKind::Every) context.frames = "";
    if (frames.kind == TFrames::TKind::One) context.frames = "[" + std::to_string(frames.index) + "]";
    context.shrink = JpegShrinkOnLoad(settings, format, percent, size);
    if (format == "SVG" && settings.UseWidth && !settings.NoEnlarge) context.svgWidth = SvgWidth(inputPath);
    const TScratchFolder scratch;
    if (!scratch.ok()) return FolderFailure(WorkFolder(), scratch.error());
    const InputName input(inputPath, scratch.path(), ExtensionOnlyCoder(inputPath, format));
    if (!input.ok()) return FolderFailure(scratch.path(), ENOENT);
    TConversionResult result =
        settings.SaveFormat->Route == TConversionRoute::BitmapThenCjpeg
            ? ConvertThroughCjpeg(settings, format, percent, input, output, scratch, context)
        : settings.SaveFormat->Route == TConversionRoute::PngThenEncoder
            ? ConvertThroughEncoder(settings, format, percent, input, output, scratch, context)
            : ConvertDirect(settings, format, percent, input, output, scratch, context);
    if (result && CurrentJob().Outputs) CurrentJob().Outputs->push_back(output.Path());
    return result;
}

}  // namespace

TConversionResult ConvertImageTo(TOutputFile& output, const ConvertSettings& settings,
                                 const std::string& format, int percent, const std::string& sourcePath,
                                 TFrames frames, const std::string& profilePath) {
    return ConvertPicture(output, settings, format, percent, sourcePath, frames, profilePath);
}

TConversionResult ConvertRenderedPageTo(TOutputFile& output, const ConvertSettings& settings, int factor,
                                        unsigned long long fullWidth, unsigned long long fullHeight,
                                        const std::string& tiffPath) {
    TMagickContext page;
    page.renderedPage = true;
    if (factor == 2) {
        page.halvedPageWidth = fullWidth;
        page.halvedPageHeight = fullHeight;
    }
    return ConvertPicture(output, settings, "TIFF", 25 * factor, tiffPath, {}, {}, page);
}

unsigned long long ConversionMemoryNeed(const ConvertSettings& settings, const std::string& path,
                                        const std::string& format) {
    if (format == "PDF" || format == "AI") return 0;
    if (std::optional<unsigned long long> need = InputMemoryNeed(settings, path, format)) return *need;
    const TPictureSize size = ReadPictureSize(AbsolutePath(path));
    // A JPEG made smaller is held at the size it is decoded at.
    const TPictureSize held = DecodedSize(size, JpegShrinkOnLoad(settings, format, 0, size));
    return PictureMemoryNeed(held, FramesTaken(settings),
                             ResizesOutput(settings) ? ResizedWidth(settings, held.width, held.height) : 0);
}

TFailure WhyUnfinished(const ToolRun& run) {
    if (run.stopped) return TFailure::Stopped;
    if (run.timedOut) return TFailure::TimedOut;
    if (run.signalled) return TFailure::Killed;
    return TFailure::None;
}

TConversionResult FolderFailure(const std::string& folder, int error) {
    if (error == ENOSPC || error == EDQUOT) return TConversionResult(TFailure::DiskFull);
    return TConversionResult(TFailure::FolderNotWritable, folder + " (" + std::strerror(error) + ")");
}

}  // namespace ornifex
