#pragma once
// The file list's rows, each owning its record, with an index of the listed paths.
// No toolkit here. Window thread only; the batch worker reads rows only inside its window steps.
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "batch/RowStatus.h"
#include "engine/ConversionResult.h"
#include "engine/FileInfo.h"

namespace ornifex {

struct TFileRow {
    std::unique_ptr<TFileInfo> Info;  // owned by the row; null only for a row built without one
    TRowStatus Status = TRowStatus::Ready;
    // The last batch's word on the row: why it failed, or a tool's note beside a success.
    TFailure Failure = TFailure::None;
    std::string Detail;
    std::string Note;
    // What the list shows of the file besides its name, once looked up while the row showed.
    bool FactsRead = false;
    long long Bytes = -1;  // -1: not known
    unsigned Width = 0;    // 0: not known
    unsigned Height = 0;
};

class TFileList {
public:
    int Count() const { return static_cast<int>(FRows.size()); }
    const TFileRow& Row(int index) const { return FRows[static_cast<std::size_t>(index)]; }
    // A record's FileName must not change while it is listed.
    TFileRow& Row(int index) { return FRows[static_cast<std::size_t>(index)]; }

    // Exact, case-sensitive comparison with every listed FileName, through the index.
    bool Contains(std::string_view path) const { return FIndex.count(path) != 0; }

    void Append(std::unique_ptr<TFileInfo> info, TRowStatus status);
    // Room for more rows, so that a large drop appends without regrowing the rows and the index.
    void Reserve(std::size_t more);
    // Removes rows first..last (inclusive) and releases their records.
    void Remove(int first, int last);
    // Removes every row whose flag is set, in one pass; keeps the others' order.
    void RemoveMarked(const std::vector<bool>& marked);
    void Clear();
    // The rows in a new order: order[i] is the old index of the row that goes to i, each once.
    void Reorder(const std::vector<int>& order);

private:
    std::vector<TFileRow> FRows;
    // Views of the records' own FileName: each record stays at its address while its row lives.
    std::unordered_set<std::string_view> FIndex;
};

}  // namespace ornifex
