#pragma once
// The batch: start checks, the walk over the rows on a worker thread, the route per format,
// and the window's running and idle states. No toolkit here: the window is reached through
// IBatchWindow, the conversions through TBatchConverters.
#include <functional>
#include <string>

#include "engine/FileFormat.h"
#include "engine/RasterConversion.h"

namespace ornifex {

// What a batch needs of the main window.
class IBatchWindow {
public:
    virtual ~IBatchWindow() = default;

    // Window thread only.
    virtual std::string OutputFormat() const = 0;  // the window's SaveFormat
    virtual bool InAutoMode() const = 0;
    virtual void SetSavePath(const std::string& path) = 0;
    virtual std::string StartCaption() const = 0;
    virtual void SetStartCaption(const std::string& caption) = 0;
    virtual void SetStartEnabled(bool enabled) = 0;
    virtual void DetachFormatMenu() = 0;
    virtual void SetHomeEnabled(bool enabled) = 0;
    virtual void SetConfigEnabled(bool enabled) = 0;
    virtual void CloseWindow() = 0;
    virtual bool OutputToChosenFolder() const = 0;  // ChkPath_2 selected
    virtual std::string ChosenFolder() const = 0;   // ChkPath_2's caption
    virtual void ShowFolderError(const std::string& text) = 0;
    // Quality, UseWidth and Width as the boxes show them.
    virtual ConvertSettings ConvertOptions() const = 0;
    virtual void SetProgressMax(int max) = 0;
    virtual void SetProgressPosition(int position) = 0;
    virtual void SetProgressVisible(bool visible) = 0;
    virtual void SetIndicatorRunning(bool running) = 0;  // shown and turning, or stopped and hidden
    virtual int RowCount() const = 0;
    virtual const TFileInfo* RowInfo(int row) const = 0;  // null when the row has no record
    virtual std::string RowStatus(int row) const = 0;
    virtual void SetRowStatus(int row, const std::string& status) = 0;
    virtual void SetAllRowStatus(const std::string& status) = 0;
    // Starts body on a thread of its own.
    virtual void StartWorker(std::function<void()> body) = 0;

    // Worker thread: runs step on the window thread and returns once it has run. False when the
    // window is going away; the step then did not run and the batch ends without a word.
    virtual bool RunOnWindowThread(const std::function<void()>& step) = 0;
};

struct TBatchConverters {
    std::function<bool(const ConvertSettings&, const std::string& path)> ConvertPDF;
    std::function<bool(const ConvertSettings&, const std::string& path)> ConvertAI;
    std::function<bool(const ConvertSettings&, const std::string& path, const std::string& format,
                       int percent, const std::string& sourcePath)>
        ConvertImage;
};

using TranslateFunction = std::function<std::string(const std::string& key)>;

// "%s" in pattern replaced by value; value itself is taken as it is.
std::string FormatCaption(const std::string& pattern, const std::string& value);

class TBatchRunner {
public:
    TBatchRunner(IBatchWindow& window, TBatchConverters converters, TranslateFunction translate);

    // The start button: window thread. Never waits for the batch.
    void BtnStartClick();

    // Whether folder exists (following links), or could be created with its missing parents.
    static bool EnsureFolder(const std::string& folder);

private:
    struct TBatchVars {
        int I = 0;
        int Item = -1;   // current row, -1 = none
        TFileInfo Info;  // copy of the current row's record
        std::string Stat;
        bool Succ = false;
    };

    void RunBatch(const ConvertSettings& settings, int rowCount);          // worker thread
    bool Convert(const ConvertSettings& settings, const TFileInfo& info);  // worker thread
    // The four window steps.
    void ReadRow(TBatchVars& vars);
    void MarkConverting(TBatchVars& vars);
    void MarkResult(TBatchVars& vars);
    void FinishBatch();

    IBatchWindow& FWindow;
    TBatchConverters FConverters;
    TranslateFunction FTranslate;
};

}  // namespace ornifex
