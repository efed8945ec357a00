#include "app/BatchRunner.h"

#include <filesystem>
#include <system_error>

#include "engine/ConversionPaths.h"

namespace ornifex {

namespace {

const char* const kReady = "준비";
const char* const kConvert = "변환";
const char* const kSuccess = "성공";
const char* const kFail = "실패";
const char* const kConvertTo = "%s 로 변환하기";
const char* const kConverted = "%s 로 변환완료";
const char* const kFolderAgain = "저장될 폴더를 다시 입력해주세요.";

}  // namespace

std::string FormatCaption(const std::string& pattern, const std::string& value) {
    std::string result = pattern;
    auto at = result.find("%s");
    if (at != std::string::npos) result.replace(at, 2, value);
    return result;
}

TBatchRunner::TBatchRunner(IBatchWindow& window, TBatchConverters converters, TranslateFunction translate)
    : FWindow(window), FConverters(std::move(converters)), FTranslate(std::move(translate)) {}

bool TBatchRunner::EnsureFolder(const std::string& folder) {
    std::error_code ec;
    if (std::filesystem::is_directory(folder, ec)) return true;
    std::filesystem::create_directories(folder, ec);
    return std::filesystem::is_directory(folder, ec);
}

void TBatchRunner::BtnStartClick() {
    const std::string format = FWindow.OutputFormat();
    if (FWindow.StartCaption() == FormatCaption(FTranslate(kConverted), format)) {
        FWindow.CloseWindow();
        return;
    }
    const int rows = FWindow.RowCount();
    if (rows == 0) return;

    std::string savePath;
    FWindow.SetSavePath(savePath);
    if (FWindow.OutputToChosenFolder() && !FWindow.InAutoMode()) {
        savePath = WithTrailingDelimiter(FWindow.ChosenFolder());
        FWindow.SetSavePath(savePath);
        if (!EnsureFolder(savePath)) {
            FWindow.ShowFolderError(FTranslate(kFolderAgain));
            return;
        }
    }

    FWindow.SetProgressMax(rows);
    FWindow.SetProgressVisible(true);
    FWindow.SetStartCaption(std::string());
    FWindow.SetStartEnabled(false);
    FWindow.SetHomeEnabled(false);
    FWindow.SetConfigEnabled(false);
    FWindow.SetIndicatorRunning(true);
    FWindow.SetAllRowStatus(FTranslate(kReady));

    ConvertSettings settings = FWindow.ConvertOptions();
    settings.SaveFormat = format;
    settings.SavePath = savePath;
    FWindow.StartWorker([this, settings, rows] { RunBatch(settings, rows); });
}

void TBatchRunner::RunBatch(const ConvertSettings& settings, int rowCount) {
    TBatchVars vars;
    const std::string ready = FTranslate(kReady);
    for (vars.I = 0; vars.I < rowCount; ++vars.I) {
        if (!FWindow.RunOnWindowThread([&] { ReadRow(vars); })) return;
        if (vars.Stat != ready) continue;
        if (!FWindow.RunOnWindowThread([&] { MarkConverting(vars); })) return;
        vars.Succ = Convert(settings, vars.Info);
        if (!FWindow.RunOnWindowThread([&] { MarkResult(vars); })) return;
    }
    FWindow.RunOnWindowThread([&] { FinishBatch(); });
}

bool TBatchRunner::Convert(const ConvertSettings& settings, const TFileInfo& info) {
    // Whatever a conversion throws, its row ends as a failure and the batch goes on: a batch
    // that never finished would leave the window refusing to close.
    try {
        if (info.Format.empty()) return false;
        if (info.Format == "PDF")
            return FConverters.ConvertPDF && FConverters.ConvertPDF(settings, info.FileName);
        if (info.Format == "AI")
            return FConverters.ConvertAI && FConverters.ConvertAI(settings, info.FileName);
        return FConverters.ConvertImage &&
               FConverters.ConvertImage(settings, info.FileName, info.Format, 0, std::string());
    } catch (...) {
        return false;
    }
}

void TBatchRunner::ReadRow(TBatchVars& vars) {
    vars.Item = vars.I < FWindow.RowCount() ? vars.I : -1;
    const TFileInfo* info = vars.Item >= 0 ? FWindow.RowInfo(vars.Item) : nullptr;
    if (info) {
        vars.Info = *info;
        vars.Stat = FWindow.RowStatus(vars.Item);
    } else {
        vars.Stat = FTranslate(kFail);
    }
    FWindow.SetProgressPosition(vars.I);
}

void TBatchRunner::MarkConverting(TBatchVars& vars) {
    if (vars.Item >= 0) FWindow.SetRowStatus(vars.Item, FTranslate(kConvert));
}

void TBatchRunner::MarkResult(TBatchVars& vars) {
    if (vars.Item < 0) return;
    try {
        FWindow.SetRowStatus(vars.Item, FTranslate(vars.Succ ? kSuccess : kFail));
    } catch (...) {
    }
}

void TBatchRunner::FinishBatch() {
    FWindow.SetIndicatorRunning(false);
    FWindow.SetProgressVisible(false);
    FWindow.SetProgressPosition(0);
    const std::string format = FWindow.OutputFormat();
    if (!FWindow.InAutoMode()) {
        FWindow.SetStartCaption(FormatCaption(FTranslate(kConvertTo), format));
        FWindow.SetStartEnabled(true);
        FWindow.SetHomeEnabled(true);
        FWindow.SetConfigEnabled(true);
    } else {
        FWindow.SetStartCaption(FormatCaption(FTranslate(kConverted), format));
        FWindow.DetachFormatMenu();
        FWindow.SetStartEnabled(true);
        FWindow.SetHomeEnabled(true);
    }
}

}  // namespace ornifex
