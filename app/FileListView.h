#pragma once
// The file list's view: says what to do with it while it is empty. Window thread only.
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

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString FHint;
};

}  // namespace ornifex
