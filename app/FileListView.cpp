#include "app/FileListView.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QPainter>

#include "appearance/Contrast.h"

namespace ornifex {

TFileListView::TFileListView(QWidget* parent) : QTreeView(parent) {}

void TFileListView::SetEmptyHint(const QString& hint) {
    FHint = hint;
    viewport()->update();
}

void TFileListView::keyPressEvent(QKeyEvent* event) {
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if ((event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) &&
        modifiers == Qt::NoModifier) {
        emit RemoveRequested();
        event->accept();
        return;
    }
    // The platform opens a menu for the Menu key itself; Shift+F10 is the other key for it.
    if (event->key() == Qt::Key_F10 && modifiers == Qt::ShiftModifier) {
        emit MenuRequested(KeyboardMenuPlace());
        event->accept();
        return;
    }
    QTreeView::keyPressEvent(event);
}

void TFileListView::contextMenuEvent(QContextMenuEvent* event) {
    emit MenuRequested(event->reason() == QContextMenuEvent::Mouse ? event->globalPos()
                                                                   : KeyboardMenuPlace());
    event->accept();
}

QPoint TFileListView::KeyboardMenuPlace() const {
    const QRect row = visualRect(currentIndex());
    const QPoint at = row.isValid() ? row.bottomLeft() : QPoint(0, 0);
    return viewport()->mapToGlobal(at);
}

bool TFileListView::event(QEvent* event) {
    const bool handled = QTreeView::event(event);
    // Over the frame the style drew: the list has the keyboard focus. Even an empty list shows it.
    if (event->type() == QEvent::Paint && hasFocus()) {
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::Highlight));
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    return handled;
}

void TFileListView::focusInEvent(QFocusEvent* event) {
    QTreeView::focusInEvent(event);
    update();
}

void TFileListView::focusOutEvent(QFocusEvent* event) {
    QTreeView::focusOutEvent(event);
    update();
}

void TFileListView::paintEvent(QPaintEvent* event) {
    QTreeView::paintEvent(event);
    if (FHint.isEmpty() || (model() && model()->rowCount() > 0)) return;
    QPainter painter(viewport());
    // Quieter than the rows will be, but readable.
    painter.setPen(QuietText(palette(), QPalette::Text, QPalette::Base));
    painter.drawText(viewport()->rect().adjusted(12, 12, -12, -12), Qt::AlignCenter | Qt::TextWordWrap,
                     FHint);
}

}  // namespace ornifex
