#include "cli/WatchCommand.h"

#include <poll.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "batch/BatchEngine.h"
#include "batch/FailureText.h"
#include "batch/Jobs.h"
#include "batch/StepQueue.h"
#include "cli/FolderWatch.h"
#include "cli/RecordLines.h"
#include "engine/ConversionPaths.h"
#include "engine/FileFormat.h"
#include "engine/OutputFormats.h"
#include "engine/OutputNames.h"
#include "engine/Text.h"
#include "sources/Folders.h"

namespace fs = std::filesystem;

namespace ornifex {

namespace {

using Clock = std::chrono::steady_clock;

// A file closed or moved in waits this long for what often follows at once (another close, a
// rename), so that it converts once; a file a walk found must stand still as long.
constexpr auto kSettle = std::chrono::milliseconds(300);
// While conversions run, their steps are looked for this often.
constexpr auto kStepPause = std::chrono::milliseconds(50);

constexpr const char* kChanged = "the file changed while it was converted";
constexpr const char* kRemoved = "the file was removed while it was converted";

// What tells one content of a file from another without reading it.
struct TSignature {
    std::uint64_t device = 0, node = 0;
    long long size = 0, seconds = 0, nanoseconds = 0;
    bool operator==(const TSignature&) const = default;
};

std::optional<TSignature> SignatureOf(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    return TSignature{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
                      static_cast<long long>(info.st_size), static_cast<long long>(info.st_mtim.tv_sec),
                      static_cast<long long>(info.st_mtim.tv_nsec)};
}

// path is folder or lies below it.
bool Within(const std::string& path, const std::string& folder) {
    return path == folder || (path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
                              (folder.back() == '/' || path[folder.size()] == '/'));
}

std::string Plain(const std::string& path) {
    std::string plain = fs::path(path).lexically_normal().string();
    while (plain.size() > 1 && plain.back() == '/') plain.pop_back();
    return plain;
}

struct TWaiting {
    Clock::time_point due;
    bool writing = false;             // written to and not closed yet
    std::optional<TSignature> found;  // as a walk found it: it must stand still until due
};

struct TConverting {
    std::string path;
    std::optional<TSignature> before;
};

class TWatch : private IBatchObserver {
public:
    TWatch(const TConvertOptions& options, std::string root, const std::string& currentFolder,
           const TCommandStreams& streams)
        : FOptions(options),
          FRoot(std::move(root)),
          FStreams(streams),
          FSettings(SettingsOf(options)),
          FEngine(EngineConverters(), FQueue, *this) {
        if (!options.Output.empty()) {
            FOutput = Plain(AbsolutePath(options.Output, currentFolder));
            FSettings.SavePath = WithTrailingDelimiter(FOutput);
        }
    }

    int Run() {
        if (!FOutput.empty()) {
            // Made first, so that it is told by what it is, however it is named, when it lies inside.
            if (const int error = MakeFolder(FOutput); error != 0) {
                Error("cannot make " + FOutput + ": " + std::strerror(error));
                return 1;
            }
            FOutputId = FolderIdentity(FOutput);
            if (FOutputId == FolderIdentity(FRoot)) FOutputId.reset();  // outputs beside their sources
        }
        if (const std::string error = FWatch.Open(); !error.empty()) {
            Error("cannot watch " + FRoot + ": " + error);
            return 1;
        }
        std::vector<std::string> files;
        const TWatchProblems problems = Add(FRoot, files);
        // Watching a part of the folder would pass over files without a word.
        if (problems.limit || FWatch.Folders() == 0) return 1;
        Found(files);
        if (!FOptions.Quiet)
            Error("watching " + FRoot + " (" + std::to_string(FWatch.Folders()) + " folders, " +
                      std::to_string(FWaiting.size()) + " files to convert)",
                  false);
        Serve();
        FEngine.Wait();
        if (!FOptions.Quiet) {
            std::string line = "watch ended: " + std::to_string(FConverted) + " converted";
            if (FFailed > 0) line += ", " + std::to_string(FFailed) + " failed";
            if (FStopped > 0) line += ", " + std::to_string(FStopped) + " not converted";
            Error(line, false);
        }
        if (FRootGone) {
            Error(FRoot + " is gone: the watch ends");
            return 1;
        }
        return 0;
    }

private:
    void Error(const std::string& line, bool named = true) {
        std::fprintf(FStreams.err, "%s%s\n", named ? "ornifex-convert: " : "", line.c_str());
        std::fflush(FStreams.err);
    }

    void Serve() {
        const int watchFd = FWatch.Descriptor();
        for (;;) {
            if (!FBatch && FEnding) return;
            if (!FBatch) StartBatch();
            pollfd fds[2] = {{watchFd, POLLIN, 0}, {FStreams.terminationFd, POLLIN, 0}};
            ::poll(fds, FStreams.terminationFd >= 0 ? 2 : 1,
                   FBatch ? static_cast<int>(kStepPause.count()) : NextDue());
            if (FStreams.terminationFd >= 0 && (fds[1].revents & POLLIN)) End();
            if (fds[0].revents & POLLIN)
                for (const TWatchEvent& event : FWatch.Read()) Handle(event);
            while (auto step = FQueue.Take(std::chrono::milliseconds(0))) step();
            if (FBatch && FBatchDone) {
                FEngine.Wait();
                FBatch = false;
            }
        }
    }

    void End() {
        if (FEnding) return;
        FEnding = true;
        if (FBatch) FEngine.Stop();
    }

    // Milliseconds until the first file that waits for nothing but time is due; -1 for none.
    int NextDue() const {
        std::optional<Clock::time_point> first;
        for (const auto& [path, waiting] : FWaiting)
            if (!waiting.writing && (!first || waiting.due < *first)) first = waiting.due;
        if (!first) return -1;
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(*first - Clock::now()).count();
        return static_cast<int>(std::clamp<long long>(left, 0, 60000));
    }

    bool Skipped(const std::string& folder) const {
        if (FileNameOf(folder).starts_with('.')) return true;
        if (FOutputId && (Within(folder, FOutput) || FolderIdentity(folder) == FOutputId)) return true;
        return false;
    }

    TWatchProblems Add(const std::string& folder, std::vector<std::string>& files) {
        TWatchProblems problems = FWatch.AddTree(
            folder, [this](const std::string& path) { return Skipped(path); },
            [&files](const std::string& path) { files.push_back(path); });
        for (const std::string& line : problems.lines) Error(line);
        return problems;
    }

    // What the output is called once converted: its first candidate if nothing stood there.
    TOutputNaming NamingOf(const std::string& path, const std::string& format) const {
        ConvertSettings own = FSettings;
        if (FOptions.KeepFolders && !FOutput.empty()) own.SavePath = KeptFolder(FOutput, FRoot, path);
        own.ListPlace = own.ListCount = 1;
        const std::string ext = OutputExtension(*own.SaveFormat);
        if (format != "PDF") return OutputNaming(own, path, ext);
        ConvertSettings naming = own;  // the page's name holds the pattern's already
        naming.NamePattern.clear();
        return OutputNaming(naming, PageNamePath(own, path, 1), ext);
    }

    // Files a walk found: those with no output yet wait to be converted. Nothing is kept of what an
    // earlier watch did, so an image counts as converted when its output stands, and as an output
    // when another image found with it would be converted into it. One that would be converted into
    // its own name gets the next one ("a (1).png"), so that is its output; replaced or skipped
    // instead, it cannot be told from its output and counts as converted.
    void Found(const std::vector<std::string>& files) {
        struct TImage {
            std::string path, output;
            TSignature signature;
        };
        std::vector<TImage> images;
        std::unordered_set<std::string> outputs;
        for (const std::string& path : files) {
            if (PassedOverName(FileNameOf(path)) || FWaiting.count(path)) continue;
            const std::optional<TSignature> signature = SignatureOf(path);
            if (!signature) continue;
            if (const auto known = FKnown.find(path); known != FKnown.end() && known->second == *signature)
                continue;
            const std::string format = DetectFileFormat(path);
            if (format.empty()) continue;
            const TOutputNaming naming = NamingOf(path, format);
            std::string output = naming.Candidate(0);
            if (output == path)
                output = FSettings.IfExists == TNameClash::Number ? naming.Candidate(1) : path;
            outputs.insert(output);
            images.push_back({path, std::move(output), *signature});
        }
        const auto due = Clock::now() + kSettle;
        for (const TImage& image : images)
            if (image.output != image.path && !outputs.count(image.path) && !EntryStands(image.output))
                FWaiting[image.path] = TWaiting{due, false, image.signature};
    }

    void Handle(const TWatchEvent& event) {
        const std::string& path = event.path;
        switch (event.kind) {
            case TWatchEventKind::Written:
                if (!PassedOverName(FileNameOf(path)))
                    FWaiting[path] = TWaiting{Clock::now() + kSettle, false, {}};
                break;
            case TWatchEventKind::Writing:
                if (!PassedOverName(FileNameOf(path))) FWaiting[path].writing = true;
                break;
            case TWatchEventKind::Removed:
                FKnown.erase(path);
                // One to be tried again is looked for then, and reported when it is not there.
                if (!FTries.count(path)) FWaiting.erase(path);
                break;
            case TWatchEventKind::FolderAdded:
                if (!Skipped(path)) {
                    std::vector<std::string> files;
                    Add(path, files);
                    Found(files);
                }
                break;
            case TWatchEventKind::FolderRemoved:
                std::erase_if(FWaiting, [&](const auto& entry) {
                    return Within(entry.first, path) && !FTries.count(entry.first);
                });
                std::erase_if(FKnown, [&](const auto& entry) { return Within(entry.first, path); });
                break;
            case TWatchEventKind::Overflow: {
                // Events were lost: whatever stands without an output is found again.
                std::vector<std::string> files;
                Add(FRoot, files);
                Found(files);
                break;
            }
            case TWatchEventKind::RootGone:
                FRootGone = true;
                End();
                break;
        }
    }

    void StartBatch() {
        const auto now = Clock::now();
        std::vector<TBatchRow> rows;
        std::vector<std::string> folders;
        std::set<std::string> made, unmakeable;
        FRows.clear();
        FReported.clear();
        for (auto it = FWaiting.begin(); it != FWaiting.end();) {
            TWaiting& waiting = it->second;
            if (waiting.writing || waiting.due > now) {
                ++it;
                continue;
            }
            const std::optional<TSignature> signature = SignatureOf(it->first);
            if (signature && waiting.found && *signature != *waiting.found) {
                waiting.found = signature;  // still being written: wait until it stands still
                waiting.due = now + kSettle;
                ++it;
                continue;
            }
            const std::string path = it->first;
            it = FWaiting.erase(it);
            const bool retry = FTries.erase(path) > 0;
            if (!signature) {
                if (retry) Report(path, false, {}, kRemoved);
                continue;
            }
            // One of its own outputs, or a source converted already that was only closed again.
            if (const auto known = FKnown.find(path); known != FKnown.end() && known->second == *signature)
                continue;
            const std::string format = DetectFileFormat(path);
            if (format.empty()) continue;
            const std::string folder =
                FOptions.KeepFolders && !FOutput.empty() ? KeptFolder(FOutput, FRoot, path) : std::string();
            const std::string target = folder.empty() ? FSettings.SavePath : folder;
            // Made again for each batch: someone may have removed it meanwhile.
            if (!target.empty() && made.insert(target).second && MakeFolder(target) != 0)
                unmakeable.insert(target);
            if (unmakeable.count(target)) {
                Report(path, false, {}, FailureText(TFailure::FolderNotWritable, target, EnglishWords));
                continue;
            }
            if (retry) FTries.insert(path);
            rows.push_back(TFileInfo{path, FileNameOf(path), format});
            folders.push_back(folder);
            FRows.push_back({path, signature});
        }
        if (rows.empty()) return;
        FBatch = true;
        FBatchDone = false;
        FEngine.Start(std::move(rows), FSettings, ResolveJobs(FOptions.Jobs), std::move(folders));
    }

    void RowStarted(int) override {}

    void RowFinished(int row, const TRowResult& result, int) override {
        const TConverting& converting = FRows[static_cast<std::size_t>(row)];
        const std::string& path = converting.path;
        FReported.insert(row);
        if (result.status == TRowStatus::Stopped) {
            ++FStopped;
            Print(StoppedLine(FOptions.Json, path, result.outputs, true));
            return;
        }
        const bool ok = result.status == TRowStatus::Success;
        const std::optional<TSignature> after = SignatureOf(path);
        // Our own doing: the source went to the trash, or its output took its name.
        const bool ours =
            (ok && FSettings.ReplaceOriginals) ||
            std::find(result.outputs.begin(), result.outputs.end(), path) != result.outputs.end();
        if (!ours && after != converting.before) {
            // Made from what is no longer the file, the outputs would pass for its own.
            for (const std::string& output : result.outputs) RemoveFileQuietly(output);
            if (FTries.insert(path).second) {
                TWaiting& again = FWaiting[path];
                again.due = Clock::now() + kSettle;
                again.found = after;
                return;
            }
            FTries.erase(path);
            FWaiting.erase(path);
            if (after) FKnown[path] = *after;  // not brought back by the events of what changed it
            Report(path, false, {}, after ? kChanged : kRemoved);
            return;
        }
        FTries.erase(path);
        if (after) FKnown[path] = *after;
        for (const std::string& output : result.outputs)
            if (const auto signature = SignatureOf(output)) FKnown[output] = *signature;
        if (ok && result.skipped) {
            ++FConverted;
            Print(SkippedLine(FOptions.Json, path, result.detail));
            return;
        }
        // A success tells its note: a tool's warning that did not fail it.
        Report(path, ok, result.outputs,
               ok ? result.note : OneLine(FailureText(result.failure, result.detail, EnglishWords)));
    }

    void BatchFinished(bool) override {
        FBatchDone = true;
        // Rows the end kept from starting are sources too.
        for (std::size_t row = 0; row < FRows.size(); ++row)
            if (!FReported.count(static_cast<int>(row))) {
                ++FStopped;
                Print(StoppedLine(FOptions.Json, FRows[row].path, {}, false));
            }
    }

    void Report(const std::string& path, bool ok, const std::vector<std::string>& outputs,
                const std::string& reason) {
        ++(ok ? FConverted : FFailed);
        Print(ResultLine(FOptions.Json, path, ok, outputs, reason));
    }

    void Print(const std::string& line) {
        if (line.empty()) return;
        std::fprintf(FStreams.out, "%s\n", line.c_str());
        std::fflush(FStreams.out);
    }

    const TConvertOptions& FOptions;
    const std::string FRoot;
    TCommandStreams FStreams;
    ConvertSettings FSettings;
    std::string FOutput;                 // "" = beside each source
    std::optional<TFolderId> FOutputId;  // set when the outputs have a folder of their own
    TFolderWatch FWatch;
    std::map<std::string, TWaiting> FWaiting;  // in name order, as a batch takes them
    // The files as this watch last converted or wrote them: their events bring nothing new.
    std::unordered_map<std::string, TSignature> FKnown;
    std::set<std::string> FTries;    // changed or removed while converting: their second try
    std::vector<TConverting> FRows;  // the running batch's
    std::set<int> FReported;
    int FConverted = 0, FFailed = 0, FStopped = 0;
    bool FBatch = false, FBatchDone = false, FEnding = false, FRootGone = false;
    TStepQueue FQueue;
    TBatchEngine FEngine;  // last: its workers end before the rest goes
};

}  // namespace

bool PassedOverName(const std::string& name) {
    if (name.empty() || name.front() == '.' || name.back() == '~') return true;
    const std::string lower = LowerAscii(name);
    for (const char* partial : {".part", ".partial", ".crdownload", ".tmp"})
        if (lower.ends_with(partial)) return true;
    return false;
}

int RunWatchCommand(const TConvertOptions& options, const std::string& currentFolder,
                    const TCommandStreams& streams) {
    const std::string root = Plain(AbsolutePath(options.Watch, currentFolder));
    std::error_code ec;
    if (!fs::is_directory(root, ec)) {
        std::fprintf(streams.err, "ornifex-convert: cannot watch %s: %s\n", root.c_str(),
                     fs::exists(root, ec) ? "not a folder" : "no such folder");
        return 2;
    }
    TWatch watch(options, root, currentFolder, streams);
    return watch.Run();
}

}  // namespace ornifex
