#include "sources/FileList.h"

#include <algorithm>

namespace ornifex {

void TFileList::Append(std::unique_ptr<TFileInfo> info, TRowStatus status) {
    if (info) FIndex.insert(info->FileName);
    TFileRow row;
    row.Info = std::move(info);
    row.Status = status;
    FRows.push_back(std::move(row));
}

void TFileList::Reserve(std::size_t more) {
    // Doubled at least, so that many small drops still grow in amortised constant time.
    const std::size_t rows = FRows.size() + more;
    if (rows > FRows.capacity()) FRows.reserve(std::max(rows, 2 * FRows.capacity()));
    const std::size_t indexed = FIndex.size() + more;
    if (static_cast<float>(indexed) > FIndex.max_load_factor() * static_cast<float>(FIndex.bucket_count()))
        FIndex.reserve(std::max(indexed, 2 * FIndex.size()));
}

void TFileList::Remove(int first, int last) {
    if (first < 0) first = 0;
    if (last >= Count()) last = Count() - 1;
    if (first > last) return;
    auto begin = FRows.begin() + first;
    auto end = FRows.begin() + last + 1;
    for (auto it = begin; it != end; ++it)
        if (it->Info) FIndex.erase(it->Info->FileName);
    FRows.erase(begin, end);
}

void TFileList::RemoveMarked(const std::vector<bool>& marked) {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < FRows.size(); ++i) {
        if (i < marked.size() && marked[i]) {
            if (FRows[i].Info) FIndex.erase(FRows[i].Info->FileName);
            continue;
        }
        if (kept != i) FRows[kept] = std::move(FRows[i]);
        ++kept;
    }
    FRows.resize(kept);
}

void TFileList::Clear() {
    // Last to first, as rows leave the list one by one.
    while (!FRows.empty()) FRows.pop_back();
    FIndex.clear();
}

void TFileList::Reorder(const std::vector<int>& order) {
    if (order.size() != FRows.size()) return;
    // The records keep their addresses, so the index of paths stays as it is.
    std::vector<TFileRow> rows;
    rows.reserve(FRows.size());
    for (int from : order) rows.push_back(std::move(FRows[static_cast<std::size_t>(from)]));
    FRows.swap(rows);
}

}  // namespace ornifex
