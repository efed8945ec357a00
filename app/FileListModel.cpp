#include "app/FileListModel.h"

#include <QApplication>
#include <QCollator>
#include <QFileInfo>
#include <QLocale>
#include <QMimeDatabase>
#include <QStyle>
#include <QThread>
#include <algorithm>
#include <thread>

#include "batch/FailureText.h"
#include "i18n/Translate.h"
#include "thumbnails/ThumbnailLoader.h"

namespace ornifex {

namespace {
// Beyond this many separate runs of rows, one reset is cheaper for the view than many removals.
constexpr std::size_t kMaxRemovalRuns = 32;
// The thumbnails kept of rows that left the screen, for scrolling back: a few screens' worth.
constexpr int kThumbnailsKept = 512;
// Threads for thumbnails: enough to keep up with scrolling, few enough to leave the window and a
// batch their cores.
int LoaderThreads() { return std::clamp(QThread::idealThreadCount() / 2, 2, 6); }

// Numbers in a name as numbers: each run of digits padded to one width, so that "img2" comes
// before "img10" whatever the collation can do.
QString NaturalKey(const QString& text) {
    constexpr int kDigits = 20;
    QString key;
    key.reserve(text.size() + 8);
    for (qsizetype at = 0; at < text.size();) {
        if (!text[at].isDigit()) {
            key += text[at++];
            continue;
        }
        qsizetype end = at;
        while (end < text.size() && text[end].isDigit()) ++end;
        if (end - at < kDigits) key += QString(kDigits - (end - at), QLatin1Char('0'));
        key += text.mid(at, end - at);
        at = end;
    }
    return key;
}

QString Folder(const TFileInfo& info) {
    const std::string& name = info.FileName;
    const std::size_t slash = name.find_last_of('/');
    return slash == std::string::npos ? QString()
                                      : QString::fromStdString(name.substr(0, slash == 0 ? 1 : slash));
}
}  // namespace

TFileListModel::TFileListModel(QObject* parent)
    : QAbstractTableModel(parent),
      FHeaders{QStringLiteral("파일이름"), QStringLiteral("타입"),      QStringLiteral("상태"),     QString(),
               QStringLiteral("폴더"),     QStringLiteral("픽셀 크기"), QStringLiteral("파일 크기")},
      FLoader(std::make_unique<TThumbnailLoader>(LoaderThreads(), kListThumbnailEdge)),
      FThumbnails(kThumbnailsKept) {
    connect(FLoader.get(), &TThumbnailLoader::loaded, this, &TFileListModel::Loaded);
}

TFileListModel::~TFileListModel() = default;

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
    if (role == Qt::DecorationRole && index.column() == kThumbnailColumn) {
        const QPixmap* cached =
            FThumbnails.object(QString::fromStdString(row.Info ? row.Info->FileName : ""));
        if (!cached) return {};
        if (cached->isNull()) return TypeIcon(index.row());
        return *cached;
    }
    // Every row as tall as a thumbnail, drawn or not: the view sizes all rows by the first.
    if (role == Qt::SizeHintRole && index.column() == kThumbnailColumn)
        return QSize(kListThumbnailEdge + 4, kListThumbnailEdge + 4);
    if (role == Qt::TextAlignmentRole && (index.column() == kPixelsColumn || index.column() == kBytesColumn))
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole) return {};
    switch (index.column()) {
        case kNameColumn:
            return row.Info ? QString::fromStdString(row.Info->Title) : QString();
        case kTypeColumn:
            return row.Info ? QString::fromStdString(row.Info->Format) : QString();
        case kStatusColumn:
            return TranslateText(QString::fromUtf8(RowStatusKey(row.Status)));
        case kFolderColumn:
            return row.Info ? Folder(*row.Info) : QString();
        case kPixelsColumn:
            if (row.Width == 0 || row.Height == 0) return QString();
            return QStringLiteral("%1 \u00D7 %2").arg(row.Width).arg(row.Height);
        case kBytesColumn:
            if (row.Bytes < 0) return QString();
            return QLocale().formattedDataSize(row.Bytes, 1, QLocale::DataSizeTraditionalFormat);
        default:
            return {};
    }
}

QIcon TFileListModel::TypeIcon(int row) const {
    const TFileInfo& info = *FList.Row(row).Info;
    const QString format = QString::fromStdString(info.Format);
    auto found = FTypeIcons.find(format);
    if (found != FTypeIcons.end()) return *found;
    // The desktop's icon for the kind of file, by its name as a file manager names it.
    const QMimeType type =
        QMimeDatabase().mimeTypeForFile(QString::fromStdString(info.FileName), QMimeDatabase::MatchExtension);
    QIcon icon = QIcon::fromTheme(type.iconName(), QIcon::fromTheme(type.genericIconName()));
    if (icon.isNull()) icon = QApplication::style()->standardIcon(QStyle::SP_FileIcon);
    return *FTypeIcons.insert(format, icon);
}

void TFileListModel::SetThumbnailsShown(bool shown) {
    FThumbnailsShown = shown;
    AskLoader();
}

void TFileListModel::ShowRows(int first, int last) {
    if (first == FFirstShown && last == FLastShown) return;
    FFirstShown = first;
    FLastShown = last;
    AskLoader();
}

void TFileListModel::AskLoader() {
    const int count = FList.Count();
    const int first = std::max(0, FFirstShown), last = std::min(FLastShown, count - 1);
    std::vector<TThumbnailJob> jobs;
    if (first <= last) {
        // Half a screen either side, below first: that is where a list is mostly scrolled to.
        const int around = std::max(8, (last - first + 1) / 2);
        std::vector<int> rows;
        for (int row = first; row <= last; ++row) rows.push_back(row);
        for (int row = last + 1; row <= std::min(count - 1, last + around); ++row) rows.push_back(row);
        for (int row = first - 1; row >= std::max(0, first - around); --row) rows.push_back(row);
        for (int row : rows) {
            const TFileRow& entry = FList.Row(row);
            if (!entry.Info) continue;
            const QString path = QString::fromStdString(entry.Info->FileName);
            const bool thumbnail = FThumbnailsShown && !FThumbnails.contains(path);
            if (entry.FactsRead && !thumbnail) continue;
            jobs.push_back({path, QString::fromStdString(entry.Info->Format), thumbnail});
        }
    }
    FLoader->Want(std::move(jobs));
}

void TFileListModel::Loaded(const QString& path, const TFileFacts& facts, const QImage& thumbnail,
                            TThumbnailOutcome outcome) {
    if (outcome != TThumbnailOutcome::NotAsked)
        FThumbnails.insert(
            path,
            new QPixmap(outcome == TThumbnailOutcome::Found ? QPixmap::fromImage(thumbnail) : QPixmap()));
    // The row is among those shown, unless it scrolled off or went; then it is looked up again
    // when it shows.
    const int count = FList.Count();
    const int around = std::max(8, FLastShown - FFirstShown + 1);
    const std::string wanted = path.toStdString();
    for (int row = std::max(0, FFirstShown - around); row <= std::min(count - 1, FLastShown + around);
         ++row) {
        TFileRow& entry = FList.Row(row);
        if (!entry.Info || entry.Info->FileName != wanted) continue;
        entry.FactsRead = true;
        entry.Bytes = facts.bytes;
        entry.Width = facts.pixels.isValid() ? static_cast<unsigned>(facts.pixels.width()) : 0;
        entry.Height = facts.pixels.isValid() ? static_cast<unsigned>(facts.pixels.height()) : 0;
        emit dataChanged(index(row, 0), index(row, kListColumns - 1), {Qt::DisplayRole, Qt::DecorationRole});
        break;
    }
}

void TFileListModel::ReadMissingFacts() {
    std::vector<int> missing;
    for (int row = 0; row < FList.Count(); ++row)
        if (!FList.Row(row).FactsRead && FList.Row(row).Info) missing.push_back(row);
    if (missing.empty()) return;
    // Each thread its own rows; the window waits, as it asked for an order that needs them all.
    const std::size_t threads = std::min<std::size_t>(std::max(1, QThread::idealThreadCount()), 8);
    std::vector<std::thread> workers;
    for (std::size_t t = 0; t < threads; ++t)
        workers.emplace_back([&, t] {
            for (std::size_t i = t; i < missing.size(); i += threads) {
                TFileRow& entry = FList.Row(missing[i]);
                const TFileFacts facts = ReadFileFacts(QString::fromStdString(entry.Info->FileName));
                entry.FactsRead = true;
                entry.Bytes = facts.bytes;
                entry.Width = facts.pixels.isValid() ? static_cast<unsigned>(facts.pixels.width()) : 0;
                entry.Height = facts.pixels.isValid() ? static_cast<unsigned>(facts.pixels.height()) : 0;
            }
        });
    for (std::thread& worker : workers) worker.join();
}

void TFileListModel::sort(int column, Qt::SortOrder order) {
    if (column < 0 || column >= kListColumns || column == kThumbnailColumn || FList.Count() < 2) return;
    if (column == kPixelsColumn || column == kBytesColumn) ReadMissingFacts();
    const int count = FList.Count();
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::vector<QCollatorSortKey> names;
    std::vector<QCollatorSortKey> folders;
    names.reserve(static_cast<std::size_t>(count));
    for (int row = 0; row < count; ++row) {
        const TFileInfo* info = FList.Row(row).Info.get();
        names.push_back(collator.sortKey(NaturalKey(info ? QString::fromStdString(info->Title) : QString())));
        if (column == kFolderColumn)
            folders.push_back(collator.sortKey(NaturalKey(info ? Folder(*info) : QString())));
    }
    const auto byName = [&](int a, int b) {
        return names[static_cast<std::size_t>(a)].compare(names[static_cast<std::size_t>(b)]) < 0;
    };
    // -1, 0 or 1 by the column alone.
    const auto byColumn = [&](int a, int b) -> int {
        const TFileRow& x = FList.Row(a);
        const TFileRow& y = FList.Row(b);
        switch (column) {
            case kTypeColumn: {
                const std::string xs = x.Info ? x.Info->Format : "", ys = y.Info ? y.Info->Format : "";
                return xs.compare(ys) < 0 ? -1 : xs == ys ? 0 : 1;
            }
            case kStatusColumn:
                return x.Status < y.Status ? -1 : x.Status == y.Status ? 0 : 1;
            case kFolderColumn: {
                const int c =
                    folders[static_cast<std::size_t>(a)].compare(folders[static_cast<std::size_t>(b)]);
                return c < 0 ? -1 : c > 0 ? 1 : 0;
            }
            case kPixelsColumn: {
                const unsigned long long xp = 1ull * x.Width * x.Height, yp = 1ull * y.Width * y.Height;
                return xp < yp ? -1 : xp == yp ? 0 : 1;
            }
            case kBytesColumn:
                return x.Bytes < y.Bytes ? -1 : x.Bytes == y.Bytes ? 0 : 1;
            default:
                return 0;
        }
    };
    const auto before = [&](int a, int b) {
        const int c = byColumn(a, b);
        return c != 0 ? c < 0 : byName(a, b);
    };
    std::vector<int> moved(static_cast<std::size_t>(count));
    for (int row = 0; row < count; ++row) moved[static_cast<std::size_t>(row)] = row;
    if (order == Qt::AscendingOrder)
        std::stable_sort(moved.begin(), moved.end(), before);
    else
        std::stable_sort(moved.begin(), moved.end(), [&](int a, int b) { return before(b, a); });

    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    std::vector<int> place(static_cast<std::size_t>(count));
    for (int row = 0; row < count; ++row)
        place[static_cast<std::size_t>(moved[static_cast<std::size_t>(row)])] = row;
    const QModelIndexList from = persistentIndexList();
    QModelIndexList to;
    to.reserve(from.size());
    for (const QModelIndex& old : from) to << index(place[static_cast<std::size_t>(old.row())], old.column());
    FList.Reorder(moved);
    changePersistentIndexList(from, to);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    AskLoader();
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
    FList.Reserve(infos.size());
    for (auto& info : infos) FList.Append(std::move(info), status);
    endInsertRows();
    AskLoader();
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
        AskLoader();
        return;
    }
    for (auto it = runs.rbegin(); it != runs.rend(); ++it) {
        beginRemoveRows(QModelIndex(), it->first, it->second);
        FList.Remove(it->first, it->second);
        endRemoveRows();
    }
    AskLoader();
}

void TFileListModel::ClearRows() {
    if (FList.Count() == 0) return;
    beginResetModel();
    FList.Clear();
    endResetModel();
    AskLoader();
}

void TFileListModel::SetStatus(int row, TRowStatus status) {
    if (row < 0 || row >= FList.Count()) return;
    FList.Row(row).Status = status;
    const QModelIndex cell = index(row, kStatusColumn);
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
    emit dataChanged(index(row, 0), index(row, kListColumns - 1),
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
    emit dataChanged(index(0, 0), index(FList.Count() - 1, kListColumns - 1),
                     {Qt::DisplayRole, Qt::ToolTipRole, Qt::AccessibleDescriptionRole});
}

}  // namespace ornifex
