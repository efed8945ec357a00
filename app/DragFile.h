#pragma once
// Makes a widget accept files dropped from the desktop and reports each drop's paths at once.
// Window thread only: the callback runs inside the widget's event handling.
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>

class QWidget;

namespace ornifex {

class TDragFile : public QObject {
    Q_OBJECT
public:
    // The list holds the local paths of one drop in the order the source gave them; it is valid
    // only during the call. The callback runs once per drop, also for a drop with no local path.
    using TDropProc = std::function<void(const QStringList& paths)>;

    // control: for an item view, its viewport. Not owned.
    TDragFile(QWidget* control, TDropProc dropProc);
    // Gives the control back its own drop handling.
    ~TDragFile() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> FControl;
    TDropProc FDropProc;
    bool FAcceptedDrops = false;
};

}  // namespace ornifex
