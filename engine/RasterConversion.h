#pragma once
// Converting one image with ImageMagick (and cjpeg for JPEG output).
// Runs on the batch worker thread; touches no window.
#include <string>

#include "engine/ConversionResult.h"
#include "engine/OutputFormats.h"
#include "engine/ProcessRunner.h"

namespace ornifex {

class TOutputFile;

// How outputs are sized besides the width (UseWidth and Width, as the window stores them), which
// comes first when set.
enum class TSizeMode { None, Height, Fit, LongEdge, Scale };

// What becomes of a source whose output's plain name is taken.
enum class TNameClash {
    Number,   // the next free "name (n).ext"
    Skip,     // nothing is written; the conversion is ok and skipped
    Replace,  // the file that stood goes to the trash and the output takes its name (OutputFile.h)
};

// What a conversion reads, fixed for one batch.
struct ConvertSettings {
    const TOutputFormat* SaveFormat = kDefaultOutputFormat;  // a row of kOutputFormats, never null
    std::string SavePath;  // output folder with trailing delimiter; "" = beside the source
    int Quality = 75;
    bool UseWidth = false;
    int Width = 540;
    bool StripMetadata = false;  // outputs keep only the colour profile: no EXIF, XMP, IPTC (no GPS)
    TSizeMode SizeMode = TSizeMode::None;
    int BoxWidth = 0;         // Fit: the box's width
    int BoxHeight = 0;        // Height: the height; Fit: the box's height
    int LongEdge = 0;         // LongEdge: the longer side
    int Scale = 0;            // Scale: percent
    bool NoEnlarge = false;   // a source smaller than the size asked keeps its own (every mode)
    int Dpi = 96;             // documents' pages render at this many dots per inch
    bool KeepDate = false;    // each output takes its source's modification time
    std::string NamePattern;  // "" = the source's name; else {name}, {n}, {date}, {folder} (OutputNames.h)
    int ListPlace = 0;        // the source's place in the list, from 1, for {n}
    int ListCount = 0;        // how many the list holds, for {n}'s width
    TNameClash IfExists = TNameClash::Number;
    // Once every output of a source stands, the source goes to the trash (the batch sees to it); a
    // source under its own output's name is replaced as TNameClash::Replace replaces.
    bool ReplaceOriginals = false;
};

// The output names for path with extension ext: the folder (SavePath, else the path's own), the
// base name (the settings' name pattern's, else the path's own), and the candidates "base.ext", then "base
// (1).ext", "base (2).ext", ...
struct TOutputNaming {
    std::string folder;
    std::string base;
    std::string ext;                           // lower case
    std::string Candidate(int counter) const;  // 0 gives the plain name
};
TOutputNaming OutputNaming(const ConvertSettings& settings, const std::string& path, const std::string& ext);

// The first candidate that nothing stands at (no file, folder or link, dangling or not). Nothing is
// reserved: a conversion reserves its name itself (TOutputFile).
std::string GetOutputName(const ConvertSettings& settings, const std::string& path, const std::string& ext);

// Which frames of the input a conversion reads: as the output format takes them (the first, or
// every one where it keeps them all), every one (a TIFF's pages into one TIFF), or one alone.
struct TFrames {
    enum class TKind { ByOutput, Every, One };
    TKind kind = TKind::ByOutput;
    int index = 0;  // One: from 0
    static TFrames Every() { return {TKind::Every, 0}; }
    static TFrames One(int index) { return {TKind::One, index}; }
};

// Converts sourcePath (namePath when empty) into the output named after namePath. ok when the
// output file stands at the end, with a note when ImageMagick only remarked on metadata or some
// metadata could not be carried; a failure, with nothing left at the output path or in the work
// folder, when ImageMagick reported damage or an error, a tool ran past the time limit, was ended
// by a signal or a stop, or wrote no file. A picture beyond ImageMagick's limits, or an animation
// whose frames need more than the job's memory (else the system's), is refused before any tool
// runs. The tools take their memory limits from the job's share (TJobContext::MemoryBytes).
TConversionResult ConvertImage(const ConvertSettings& settings, const std::string& namePath,
                               const std::string& format, int percent, const std::string& sourcePath);
// The same into an output reserved before (a document reserves a page's name before drawing it),
// reading the frames given.
// A decoded picture that holds no colour profile takes the one at profilePath as its own.
TConversionResult ConvertImageTo(TOutputFile& output, const ConvertSettings& settings,
                                 const std::string& format, int percent, const std::string& sourcePath,
                                 TFrames frames = {}, const std::string& profilePath = {});
// A page Ghostscript drew as an uncompressed TIFF, at 384 dots per inch shrunk by factor (1, 2 or
// 4) from a bitmap of fullWidth by fullHeight dots, into such an output: as ConvertImageTo, without
// the colour profile Ghostscript adds, which the page as a bitmap lacks.
TConversionResult ConvertRenderedPageTo(TOutputFile& output, const ConvertSettings& settings, int factor,
                                        unsigned long long fullWidth, unsigned long long fullHeight,
                                        const std::string& tiffPath);

// What converting the picture at path may take of memory at its peak, by its size and frames and
// the frames the output keeps; 0 when that is not known (and for documents, whose pages count alone).
unsigned long long ConversionMemoryNeed(const ConvertSettings& settings, const std::string& path,
                                        const std::string& format);

// Why a tool run did not finish (stopped, past its time limit, killed), or None.
TFailure WhyUnfinished(const ToolRun& run);

// A folder that could not be written into, as a result: a full disk, or the folder and the
// system's reason (errno).
TConversionResult FolderFailure(const std::string& folder, int error);

}  // namespace ornifex
