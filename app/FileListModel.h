#pragma once
// The file list as a table model: caption (Title), format name, status (translated as shown).
// Window thread only.
#include <QAbstractTableModel>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

#include "sources/FileList.h"

namespace ornifex {

class TFileListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TFileListModel(QObject* parent = nullptr);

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

private:
    TFileList FList;
    QStringList FHeaders;
};

}  // namespace ornifex
