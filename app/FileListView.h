#pragma once
// The file list's view: says what to do with it while it is empty, shows where the keyboard focus
// is, and asks for its menu from the mouse and from the keyboard alike. Its columns: the name takes
// the room the others leave; the thumbnail, pixel size, file size and folder show as chosen (the
// header's menu) while the names keep room enough, in that order. Window thread only.
#include <QTreeView>

namespace ornifex {

class TFileListView : public QTreeView {
    Q_OBJECT
public:
    explicit TFileListView(QWidget* parent = nullptr);
    // The text drawn in the empty list.
    void SetEmptyHint(const QString& hint);
    QString EmptyHint() const { return FHint; }

    // Once the model is set: the columns' order, sizes and sorting by their headers.
    void SetUpColumns();
    // Whether a column that may be left out is chosen to show (the window's room permitting).
    void ChooseColumn(int column, bool shown);
    bool ColumnChosen(int column) const;
    // Widens the columns whose captions (in the window's language now) would be cut.
    void FitCaptions();
    // The chosen columns and their widths, as stored, and back.
    QString ColumnsState() const;
    void RestoreColumns(const QString& state);
    // The header shows the rows sorted by column in order; -1: in the order they came.
    void ShowSortOrder(int column, Qt::SortOrder order);
    int SortColumn() const { return FSortColumn; }
    // The least width the names keep before a chosen column is left out.
    static constexpr int kLeastNameWidth = 240;

signals:
    // Delete or Backspace: the selected rows are to go.
    void RemoveRequested();
    // The right button, the Menu key or Shift+F10: the list's menu, at at (global); from the
    // keyboard, at the current row.
    void MenuRequested(const QPoint& at);
    // A header was clicked: the rows are to be in this order (a second click reverses it).
    void SortRequested(int column, Qt::SortOrder order);
    // The rows on screen changed, first to last (-1 when none).
    void RowsShown(int first, int last);
    // The thumbnail column was shown or left out.
    void ThumbnailsShown(bool shown);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QPoint KeyboardMenuPlace() const;
    void FitColumns();
    void HeaderClicked(int column);
    void OpenColumnMenu(const QPoint& at);

    QString FHint;
    unsigned FChosen = 0;  // bit per model column that may be left out
    bool FFitting = false;
    int FWidths[8] = {};  // each column's own width, kept while it is left out
    int FSortColumn = -1;
    Qt::SortOrder FSortOrder = Qt::AscendingOrder;
};

}  // namespace ornifex
