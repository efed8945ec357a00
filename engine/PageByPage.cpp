#include "engine/PageByPage.h"

#include <memory>
#include <vector>

#include "engine/NameOrder.h"
#include "engine/OutputFile.h"
#include "engine/OutputNames.h"
#include "engine/ToolControl.h"

namespace ornifex {

TConversionResult ConvertPageByPage(const ConvertSettings& settings, const std::string& sourcePath, int count,
                                    const std::function<TConversionResult(TOutputFile&, int)>& convertPage) {
    const std::string ext = OutputExtension(*settings.SaveFormat);
    // Reserved one by one as the pages convert, a later row's same-named pages could take them first.
    std::vector<std::unique_ptr<TOutputFile>> outputs;
    {
        const TNameTurn turn;
        TJobContext job = CurrentJob();
        job.Names = nullptr;
        const TJobScope untimed(job);
        ConvertSettings naming = settings;
        naming.NamePattern.clear();  // the page's name holds the pattern's already
        for (int page = 1; page <= count; ++page)
            outputs.push_back(
                std::make_unique<TOutputFile>(naming, PageNamePath(settings, sourcePath, page), ext));
    }
    TConversionResult result(true);
    for (int page = 1; page <= count; ++page) {
        if (CurrentJob().Stop && CurrentJob().Stop->StopRequested())
            return TConversionResult(TFailure::Stopped);
        TConversionResult pageResult = convertPage(*outputs[static_cast<std::size_t>(page - 1)], page);
        if (!pageResult) return pageResult;
        AddPageResult(result, pageResult, page == 1);
        if (result.note.empty()) result.note = pageResult.note;
    }
    return result;
}

}  // namespace ornifex
