#include "cli/ConvertCommand.h"

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <mutex>
#include <set>
#include <system_error>

#include "batch/BatchEngine.h"
#include "batch/FailureText.h"
#include "batch/Jobs.h"
#include "batch/StepQueue.h"
#include "cli/JsonText.h"
#include "cli/ProgressLine.h"
#include "cli/RecordLines.h"
#include "engine/ConversionPaths.h"
#include "engine/DocumentConversion.h"
#include "engine/FileFormat.h"
#include "engine/FileInfo.h"
#include "engine/GhostscriptParams.h"
#include "engine/OutputFormats.h"
#include "engine/OutputNames.h"
#include "engine/PostScriptInput.h"
#include "engine/RasterConversion.h"
#include "engine/Termination.h"
#include "engine/TiffPages.h"
#include "sources/FileIntake.h"
#include "sources/Folders.h"

namespace fs = std::filesystem;

namespace ornifex {

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kProgressPause = std::chrono::milliseconds(100);
constexpr const char* kNoSuchPath = "no such file or folder";
constexpr const char* kPathTooLong = "path too long for the system";

std::string WithoutTrailingDelimiters(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

bool IsFolder(const std::string& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

bool Exists(const std::string& path) {
    std::error_code ec;
    return fs::exists(path, ec);
}

class TRun : private IBatchObserver {
public:
    TRun(const TConvertOptions& options, const std::vector<TSource>& sources, const TCommandStreams& streams)
        : FOptions(options),
          FSources(sources),
          FStreams(streams),
          FEngine(EngineConverters(), FQueue, *this) {}

    int Run() {
        FStart = Clock::now();
        std::vector<TBatchRow> rows;
        std::vector<std::string> folders;
        ConvertSettings settings = SettingsOf(FOptions);
        if (!FOptions.Output.empty())
            settings.SavePath = WithTrailingDelimiter(AbsolutePath(FOptions.Output));

        std::set<std::string> made;
        for (const TSource& source : FSources) {
            std::string failure = source.failure;
            const std::string folder = source.saveFolder.empty() ? settings.SavePath : source.saveFolder;
            // Each output folder is made once, before anything converts into it.
            if (failure.empty() && !folder.empty() && made.insert(folder).second && MakeFolder(folder) != 0)
                FUnmakeable.insert(folder);
            if (failure.empty() && FUnmakeable.count(folder))
                failure = FailureText(TFailure::FolderNotWritable, folder, EnglishWords);
            if (!failure.empty()) {
                Report(source.path, false, {}, failure);
                continue;
            }
            FRowSource.push_back(&source);
            rows.push_back(TFileInfo{source.path, FileNameOf(source.path), source.format});
            folders.push_back(source.saveFolder);
        }
        FTotal = static_cast<int>(FSources.size());
        if (!rows.empty()) {
            FEngine.Start(std::move(rows), settings, ResolveJobs(FOptions.Jobs), std::move(folders));
            Serve();
        }
        ClearProgress();
        if (FInterrupted) {
            if (FOptions.Quiet) return 130;
            std::fprintf(FStreams.err, "%s\n", InterruptedLine(FConverted, FFailed, FStopped).c_str());
            return 130;
        }
        return FFailed > 0 ? 1 : 0;
    }

private:
    void Serve() {
        while (!FFinished) {
            if (auto step = FQueue.Take(kProgressPause)) step();
            if (!FInterrupted && TerminationAsked()) {
                FInterrupted = true;
                FEngine.Stop();
            }
            DrawProgress(false);
        }
        FEngine.Wait();
    }

    bool TerminationAsked() const {
        if (FStreams.terminationFd < 0) return false;
        pollfd p{FStreams.terminationFd, POLLIN, 0};
        return ::poll(&p, 1, 0) > 0 && (p.revents & POLLIN);
    }

    void RowStarted(int) override {}

    void RowFinished(int row, const TRowResult& result, int) override {
        const TSource& source = *FRowSource[static_cast<std::size_t>(row)];
        FReported.insert(row);
        if (result.status == TRowStatus::Stopped) {
            ReportStopped(source.path, result.outputs, true);
            return;
        }
        if (result.status == TRowStatus::Success && result.skipped) {
            ReportSkipped(source.path, result.detail);
            return;
        }
        const bool ok = result.status == TRowStatus::Success;
        // A success tells its note: a tool's warning that did not fail it.
        const std::string reason = ok ? RowNote(result.note, result.firstFrameOf, EnglishWords)
                                      : OneLine(FailureText(result.failure, result.detail, EnglishWords));
        Report(source.path, ok, result.outputs, reason);
    }

    void BatchFinished(bool) override {
        FFinished = true;
        // Rows a stop kept from starting are sources too.
        for (std::size_t row = 0; row < FRowSource.size(); ++row)
            if (!FReported.count(static_cast<int>(row))) ReportStopped(FRowSource[row]->path, {}, false);
    }

    // Not a failure: the user asked for it. Text tells only of what was under way, which may
    // have finished some outputs (a document's first pages); a record tells of every source.
    void ReportStopped(const std::string& source, const std::vector<std::string>& outputs, bool begun) {
        ++FStopped;
        ClearProgress();
        if (const std::string line = StoppedLine(FOptions.Json, source, outputs, begun); !line.empty())
            std::fprintf(FStreams.out, "%s\n", line.c_str());
        std::fflush(FStreams.out);
    }

    // Asked for, so no failure: counted as converted for the exit status.
    void ReportSkipped(const std::string& source, const std::string& taken) {
        ++FDone;
        ++FConverted;
        ClearProgress();
        std::fprintf(FStreams.out, "%s\n", SkippedLine(FOptions.Json, source, taken).c_str());
        std::fflush(FStreams.out);
        DrawProgress(true);
    }

    void Report(const std::string& source, bool ok, const std::vector<std::string>& outputs,
                const std::string& reason) {
        ++FDone;
        ++(ok ? FConverted : FFailed);
        ClearProgress();
        std::fprintf(FStreams.out, "%s\n", ResultLine(FOptions.Json, source, ok, outputs, reason).c_str());
        std::fflush(FStreams.out);
        DrawProgress(true);
    }

    void DrawProgress(bool now) {
        // Once stopping, the count would only mislead; the closing line tells what was done.
        if (!FStreams.progress || FInterrupted) return;
        const auto at = Clock::now();
        if (!now && at - FDrawn < kProgressPause) return;
        FDrawn = at;
        const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(at - FStart);
        std::fprintf(FStreams.err, "\r%s\033[K", ProgressLine(FDone, FTotal, FFailed, elapsed).c_str());
        std::fflush(FStreams.err);
        FShown = true;
    }

    void ClearProgress() {
        if (!FShown) return;
        std::fprintf(FStreams.err, "\r\033[K");
        std::fflush(FStreams.err);
        FShown = false;
    }

    const TConvertOptions& FOptions;
    const std::vector<TSource>& FSources;
    TCommandStreams FStreams;
    TStepQueue FQueue;
    std::vector<const TSource*> FRowSource;
    std::set<int> FReported;
    std::set<std::string> FUnmakeable;
    int FTotal = 0, FDone = 0, FConverted = 0, FFailed = 0, FStopped = 0;
    bool FFinished = false, FInterrupted = false, FShown = false;
    Clock::time_point FStart, FDrawn;
    TBatchEngine FEngine;  // last: its workers end before the rest goes
};

// The names a dry run gives, as the batch would reserve them: in list order, past what stands and
// what an earlier source would take.
class TDryNames {
public:
    // "" with TNameClash::Skip when the plain name is taken; taken then names it.
    std::string Take(const ConvertSettings& settings, const std::string& namePath, std::string& taken) {
        const TOutputNaming naming = OutputNaming(settings, namePath, OutputExtension(*settings.SaveFormat));
        std::string name = naming.Candidate(0);
        std::error_code ec;
        const bool replaces = settings.IfExists == TNameClash::Replace ||
                              (settings.ReplaceOriginals && fs::equivalent(name, namePath, ec));
        if (replaces && !FTaken.count(name) && fs::is_regular_file(fs::symlink_status(name, ec))) {
            FTaken.insert(name);
            return name;
        }
        if (settings.IfExists == TNameClash::Skip && (EntryStands(name) || FTaken.count(name))) {
            if (taken.empty()) taken = name;  // the first, as the run tells it
            return "";
        }
        for (int counter = 1; EntryStands(name) || FTaken.count(name); ++counter)
            name = naming.Candidate(counter);
        FTaken.insert(name);
        return name;
    }

private:
    std::set<std::string> FTaken;
};

int DryRun(const TConvertOptions& options, const std::vector<TSource>& sources,
           const TCommandStreams& streams) {
    ConvertSettings settings = SettingsOf(options);
    if (!options.Output.empty()) settings.SavePath = WithTrailingDelimiter(AbsolutePath(options.Output));
    TDryNames names;
    int failed = 0, place = 0;
    const int count = static_cast<int>(
        std::count_if(sources.begin(), sources.end(), [](const TSource& s) { return s.failure.empty(); }));
    for (const TSource& source : sources) {
        std::vector<std::string> outputs;
        std::string failure = source.failure, taken;
        ConvertSettings own = settings;
        if (!source.saveFolder.empty()) own.SavePath = source.saveFolder;
        if (failure.empty()) own.ListPlace = ++place, own.ListCount = count;
        // A TIFF of pages is a document of them, but to a TIFF.
        const TPictureSize tiffPages = source.format == "TIFF" && own.SaveFormat->Name != "TIFF"
                                           ? ReadTiffPages(source.path)
                                           : TPictureSize{};
        const bool tiffDocument = ConvertsTiffPages(own, tiffPages);
        const bool postScript = source.format == "EPS" && !IsEncapsulated(source.path);
        if (failure.empty() && (source.format == "PDF" || postScript || tiffDocument)) {
            TPdfPages pages = source.format == "PDF" ? ReadPdfPages(source.path)
                              : postScript           ? ReadPostScriptPages(source.path)
                                           : TPdfPages{true, std::vector<TPageBox>(tiffPages.frames)};
            if (!pages.known || pages.pages.empty()) failure = "the document's pages cannot be counted";
            ConvertSettings naming = own;  // the page's name holds the pattern's already
            naming.NamePattern.clear();
            for (std::size_t page = 1; failure.empty() && page <= pages.pages.size(); ++page)
                if (std::string name =
                        names.Take(naming, PageNamePath(own, source.path, static_cast<int>(page)), taken);
                    !name.empty())
                    outputs.push_back(std::move(name));
        } else if (failure.empty()) {
            if (std::string name = names.Take(own, source.path, taken); !name.empty())
                outputs.push_back(std::move(name));
        }
        const bool ok = failure.empty();
        failed += ok ? 0 : 1;
        if (ok && outputs.empty() && !taken.empty()) {
            if (options.Json)
                std::fprintf(streams.out, "%s\n", JsonSkippedRecord(source.path, taken).c_str());
            else
                std::fprintf(streams.out, "skip %s: %s exists\n", source.path.c_str(), taken.c_str());
            continue;
        }
        if (options.Json) {
            std::fprintf(streams.out, "%s\n", JsonRecord(source.path, ok, outputs, failure).c_str());
        } else if (ok) {
            std::string list;
            for (const std::string& output : outputs) list += (list.empty() ? "" : ", ") + output;
            std::fprintf(streams.out, "dry  %s -> %s\n", source.path.c_str(), list.c_str());
        } else {
            std::fprintf(streams.out, "FAIL %s: %s\n", source.path.c_str(), failure.c_str());
        }
    }
    std::fflush(streams.out);
    return failed > 0 ? 1 : 0;
}

}  // namespace

std::vector<TSource> CollectSources(const TConvertOptions& options, const std::string& currentFolder) {
    std::vector<TSource> sources;
    TFileList listed;
    const std::string output = options.Output.empty() ? std::string() : AbsolutePath(options.Output);
    for (const std::string& argument : options.Paths) {
        // Not the current folder: an empty word is usually a variable that was not set.
        if (argument.empty()) {
            sources.push_back(TSource{argument, "", "", kNoSuchPath});
            continue;
        }
        // Spelled plainly, so that "./a.png" and "a.png" are one path; links are not followed.
        const std::string path =
            WithoutTrailingDelimiters(fs::path(!argument.empty() && argument.front() == '/'
                                                   ? argument
                                                   : WithTrailingDelimiter(currentFolder) + argument)
                                          .lexically_normal()
                                          .string());
        if (PathTooLong(path)) {
            sources.push_back(TSource{path, "", "", kPathTooLong});
            continue;
        }
        if (!Exists(path)) {
            sources.push_back(TSource{path, "", "", kNoSuchPath});
            continue;
        }
        if (!IsFolder(path)) {
            if (listed.Contains(path)) continue;
            const std::string format = DetectFileFormat(path);
            if (format.empty()) {
                sources.push_back(TSource{path, "", "", FailureText(TFailure::NotAnImage, {}, EnglishWords)});
                continue;
            }
        }
        TFileIntake intake(listed, [](const std::string& file) { return DetectFileFormat(file); });
        intake.AddPath(path);
        for (const std::string& unreachable : intake.TakeTooLong())
            sources.push_back(TSource{unreachable, "", "", kPathTooLong});
        std::vector<std::unique_ptr<TFileInfo>> found = intake.TakeNew();
        listed.Reserve(found.size());
        for (auto& info : found) {
            TSource source{info->FileName, info->Format, "", ""};
            if (options.KeepFolders && !output.empty() && IsFolder(path))
                source.saveFolder = KeptFolder(output, path, info->FileName);
            sources.push_back(std::move(source));
            listed.Append(std::move(info), TRowStatus::Ready);
        }
    }
    return sources;
}

int RunConvertCommand(const TConvertOptions& options, const std::vector<TSource>& sources,
                      const TCommandStreams& streams) {
    if (options.DryRun) return DryRun(options, sources, streams);
    TRun run(options, sources, streams);
    return run.Run();
}

}  // namespace ornifex
