#pragma once
// The file list as a table model: caption (Title), format name, status (translated as shown), and
// the thumbnail, folder, pixel size and file size, looked up in the background for the rows shown.
// Window thread only.
#include <QAbstractTableModel>
#include <QCache>
#include <QHash>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

#include "sources/FileList.h"

namespace ornifex {

class TThumbnailLoader;
struct TFileFacts;
enum class TThumbnailOutcome;

// The model's columns; the view shows them in another order (TFileListView).
enum TListColumn : int {
    kNameColumn,
    kTypeColumn,
    kStatusColumn,
    kThumbnailColumn,
    kFolderColumn,
    kPixelsColumn,
    kBytesColumn,
    kListColumns
};

// The side of the thumbnails in the list's rows.
inline constexpr int kListThumbnailEdge = 32;

class TFileListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TFileListModel(QObject* parent = nullptr);
    ~TFileListModel() override;

    const TFileList& List() const { return FList; }
    // Why the row failed, or the note beside its success; empty for neither: our words, then the
    // tool's line on a line of its own, as its tooltip shows them.
    QString Reason(int row) const;
    // The same in one line, for the status line and the cells' accessible description.
    QString ReasonLine(int row) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    // Column captions can be set, so that translating the window reaches them.
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Reorders the rows by column: names in natural order ("2" before "10"), then by name where
    // the column has equal values; sizes not looked up yet are looked up first.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    void AppendRows(std::vector<std::unique_ptr<TFileInfo>> infos, TRowStatus status);
    // rows in any order; duplicates ignored.
    void RemoveRows(std::vector<int> rows);
    void ClearRows();
    void SetStatus(int row, TRowStatus status);
    // A finished row: its status and the batch's word on it.
    void SetResult(int row, TRowStatus status, TFailure failure, const std::string& detail,
                   const std::string& note);
    // Every row whose status is from (every row when from is empty) gets to.
    void ReplaceStatus(std::optional<TRowStatus> from, TRowStatus to);

    // The rows on screen, first to last: their facts and thumbnails are looked up, those of a few
    // rows around them too, and nothing else.
    void ShowRows(int first, int last);
    // Thumbnails are made only while they are shown.
    void SetThumbnailsShown(bool shown);
    TThumbnailLoader& Loader() { return *FLoader; }

private:
    void Loaded(const QString& path, const TFileFacts& facts, const QImage& thumbnail,
                TThumbnailOutcome outcome);
    void ReadMissingFacts();
    QIcon TypeIcon(int row) const;
    void AskLoader();

    TFileList FList;
    QStringList FHeaders;
    std::unique_ptr<TThumbnailLoader> FLoader;
    // The thumbnails of rows shown lately, by path, ready to draw; null: the file cannot be drawn.
    QCache<QString, QPixmap> FThumbnails;
    mutable QHash<QString, QIcon> FTypeIcons;  // by format name
    int FFirstShown = 0, FLastShown = -1;
    bool FThumbnailsShown = true;
};

}  // namespace ornifex
