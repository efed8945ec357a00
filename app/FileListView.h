#pragma once
// The file list's view: says what to do with it while it is empty, shows where the keyboard focus
// is, and asks for its menu from the mouse and from the keyboard alike. Window thread only.
#include <QTreeView>

namespace ornifex {

class TFileListView : public QTreeView {
    Q_OBJECT
public:
    explicit TFileListView(QWidget* parent = nullptr);
    // The text drawn in the empty list.
    void SetEmptyHint(const QString& hint);
    QString EmptyHint() const { return FHint; }

signals:
    // Delete or Backspace: the selected rows are to go.
    void RemoveRequested();
    // The right button, the Menu key or Shift+F10: the list's menu, at at (global); from the
    // keyboard, at the current row.
    void MenuRequested(const QPoint& at);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QPoint KeyboardMenuPlace() const;

    QString FHint;
};

}  // namespace ornifex
