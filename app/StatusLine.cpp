#include "app/StatusLine.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace ornifex {

namespace {

class TStatusLineAccessible : public QAccessibleWidget {
public:
    explicit TStatusLineAccessible(QWidget* line) : QAccessibleWidget(line, QAccessible::StatusBar) {}
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) return static_cast<const QLabel*>(widget())->text();
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface* StatusLineAccessible(const QString& className, QObject* object) {
    if (className == QLatin1String(TStatusLine::staticMetaObject.className()) && object->isWidgetType())
        return new TStatusLineAccessible(static_cast<QWidget*>(object));
    return nullptr;
}

}  // namespace

TStatusLine::TStatusLine(QWidget* parent) : QLabel(parent) {
    static const bool installed = [] {
        QAccessible::installFactory(StatusLineAccessible);
        return true;
    }();
    (void)installed;
    // An automatic batch's choices can take more than one line beside the summary.
    setWordWrap(true);
    hide();
}

void TStatusLine::showMessage(const QString& message) {
    FMessage = message;
    showCurrent();
}

void TStatusLine::showRowReason(const QString& reason) {
    if (reason == FRowReason) return;
    FRowReason = reason;
    showCurrent();
}

void TStatusLine::showAppliedChoices(const QString& applied) {
    FApplied = applied;
    showCurrent();
}

void TStatusLine::showCurrent() {
    QString shown = FRowReason.isEmpty() ? FMessage : FRowReason;
    if (!FApplied.isEmpty()) shown += (shown.isEmpty() ? QString() : QStringLiteral("\n")) + FApplied;
    // Shown first, so that the change of name a label tells of comes from a line a screen reader
    // can see.
    setVisible(!shown.isEmpty());
    if (shown != text()) setText(shown);
}

}  // namespace ornifex
