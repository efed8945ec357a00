#pragma once
// The home page's status line: how the last batch went, a note in passing, and while a row that
// failed (or converted with a note) is selected, why; in the automatic window also, on a line
// below, what the batch applies. A screen reader finds it as a status bar, and hears of each change
// as a change of its name. Window thread only.
#include <QLabel>

namespace ornifex {

class TStatusLine : public QLabel {
    Q_OBJECT
public:
    explicit TStatusLine(QWidget* parent = nullptr);

    // What the window has to say; empty says nothing.
    void showMessage(const QString& message);
    QString message() const { return FMessage; }
    // The selected row's reason, shown over the message while there is one.
    void showRowReason(const QString& reason);
    // What an automatic batch applies, below whatever else the line says; empty: nothing.
    void showAppliedChoices(const QString& applied);

private:
    void showCurrent();

    QString FMessage;
    QString FRowReason;
    QString FApplied;
};

}  // namespace ornifex
