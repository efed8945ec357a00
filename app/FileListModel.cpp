#include "app/FileListModel.h"

#include <algorithm>

#include "batch/FailureText.h"
#include "i18n/Translate.h"

namespace ornifex {

namespace {
// Beyond this many separate runs of rows, one reset is cheaper for the view than many removals.
constexpr std::size_t kMaxRemovalRuns = 32;
}  // namespace

TFileListModel::TFileListModel(QObject* parent)
    : QAbstractTableModel(parent),
      FHeaders{QStringLiteral("파일이름"), QStringLiteral("타입"), QStringLiteral("상태")} {}

int TFileListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : FList.Count(); }

int TFileListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(FHeaders.size());
}

QString TFileListModel::Reason(int row) const {
    if (row < 0 || row >= FList.Count()) return {};
    const TFileRow& entry = FList.Row(row);
    const TWordsFunction words =
        CatalogueWords([](const std::string& key) { return TranslateText(key, std::string()); });
    if (entry.Failure != TFailure::None)
        return QString::fromStdString(FailureText(entry.Failure, entry.Detail, words));
    if (!entry.Note.empty()) return QString::fromStdString(NoteText(entry.Note, words));
    return {};
}

QString TFileListModel::ReasonLine(int row) const {
    return QString::fromStdString(OneLine(Reason(row).toStdString()));
}

QVariant TFileListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= FList.Count()) return {};
    const TFileRow& row = FList.Row(index.row());
    if (role == Qt::ToolTipRole) {
        // The full path tells apart same-named files of different folders. As rich text, so that a
        // long reason wraps instead of running off the screen.
        const QString why = Reason(index.row());
        QString tip = QStringLiteral("<qt>");
        if (row.Info) tip += QString::fromStdString(row.Info->FileName).toHtmlEscaped();
        // Our words, then the tool's line that showed the cause, each on a line of its own.
        if (!why.isEmpty())
            tip += QStringLiteral("<br>") +
                   why.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>"));
        return tip + QStringLiteral("</qt>");
    }
    // A screen reader reads the reason with the cell, without the pointer over it.
    if (role == Qt::AccessibleDescriptionRole) {
        const QString why = ReasonLine(index.row());
        return why.isEmpty() ? QVariant() : QVariant(why);
    }
    if (role != Qt::DisplayRole) return {};
    switch (index.column()) {
        case 0:
            return row.Info ? QString::fromStdString(row.Info->Title) : QString();
        case 1:
            return row.Info ? QString::fromStdString(row.Info->Format) : QString();
        case 2:
            return TranslateText(QString::fromUtf8(RowStatusKey(row.Status)));
        default:
            return {};
    }
}

QVariant TFileListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < FHeaders.size())
        return FHeaders[section];
    return QAbstractTableModel::headerData(section, orientation, role);
}

bool TFileListModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant& value,
                                   int role) {
    if (orientation != Qt::Horizontal || (role != Qt::DisplayRole && role != Qt::EditRole) || section < 0 ||
        section >= FHeaders.size())
        return false;
    FHeaders[section] = value.toString();
    emit headerDataChanged(orientation, section, section);
    return true;
}

Qt::ItemFlags TFileListModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

void TFileListModel::AppendRows(std::vector<std::unique_ptr<TFileInfo>> infos, TRowStatus status) {
    if (infos.empty()) return;
    const int first = FList.Count();
    beginInsertRows(QModelIndex(), first, first + static_cast<int>(infos.size()) - 1);
    for (auto& info : infos) FList.Append(std::move(info), status);
    endInsertRows();
}

void TFileListModel::RemoveRows(std::vector<int> rows) {
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    rows.erase(std::remove_if(rows.begin(), rows.end(), [&](int r) { return r < 0 || r >= FList.Count(); }),
               rows.end());
    if (rows.empty()) return;

    // Runs of neighbouring rows, from the last to the first.
    std::vector<std::pair<int, int>> runs;
    for (int r : rows) {
        if (!runs.empty() && runs.back().second + 1 == r)
            runs.back().second = r;
        else
            runs.emplace_back(r, r);
    }
    if (runs.size() > kMaxRemovalRuns) {
        std::vector<bool> marked(static_cast<std::size_t>(FList.Count()), false);
        for (int r : rows) marked[static_cast<std::size_t>(r)] = true;
        beginResetModel();
        FList.RemoveMarked(marked);
        endResetModel();
        return;
    }
    for (auto it = runs.rbegin(); it != runs.rend(); ++it) {
        beginRemoveRows(QModelIndex(), it->first, it->second);
        FList.Remove(it->first, it->second);
        endRemoveRows();
    }
}

void TFileListModel::ClearRows() {
    if (FList.Count() == 0) return;
    beginResetModel();
    FList.Clear();
    endResetModel();
}

void TFileListModel::SetStatus(int row, TRowStatus status) {
    if (row < 0 || row >= FList.Count()) return;
    FList.Row(row).Status = status;
    const QModelIndex cell = index(row, 2);
    emit dataChanged(cell, cell, {Qt::DisplayRole});
}

void TFileListModel::SetResult(int row, TRowStatus status, TFailure failure, const std::string& detail,
                               const std::string& note) {
    if (row < 0 || row >= FList.Count()) return;
    TFileRow& entry = FList.Row(row);
    entry.Status = status;
    entry.Failure = failure;
    entry.Detail = detail;
    entry.Note = note;
    emit dataChanged(index(row, 0), index(row, 2),
                     {Qt::DisplayRole, Qt::ToolTipRole, Qt::AccessibleDescriptionRole});
}

void TFileListModel::ReplaceStatus(std::optional<TRowStatus> from, TRowStatus to) {
    if (FList.Count() == 0) return;
    for (int i = 0; i < FList.Count(); ++i) {
        TFileRow& row = FList.Row(i);
        if (from && row.Status != *from) continue;
        row.Status = to;
        // A row made ready again has no word from an earlier batch; one a stop kept back says so.
        row.Failure = to == TRowStatus::Stopped ? TFailure::Stopped : TFailure::None;
        row.Detail.clear();
        row.Note.clear();
    }
    emit dataChanged(index(0, 0), index(FList.Count() - 1, 2),
                     {Qt::DisplayRole, Qt::ToolTipRole, Qt::AccessibleDescriptionRole});
}

}  // namespace ornifex
