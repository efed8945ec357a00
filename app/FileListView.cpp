#include "app/FileListView.h"

#include <QKeyEvent>
#include <QPainter>

namespace ornifex {

TFileListView::TFileListView(QWidget* parent) : QTreeView(parent) {}

void TFileListView::SetEmptyHint(const QString& hint) {
    FHint = hint;
    viewport()->update();
}

void TFileListView::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) &&
        (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        emit RemoveRequested();
        event->accept();
        return;
    }
    QTreeView::keyPressEvent(event);
}

void TFileListView::paintEvent(QPaintEvent* event) {
    QTreeView::paintEvent(event);
    if (FHint.isEmpty() || (model() && model()->rowCount() > 0)) return;
    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::Disabled, QPalette::Text));
    painter.drawText(viewport()->rect().adjusted(12, 12, -12, -12), Qt::AlignCenter | Qt::TextWordWrap,
                     FHint);
}

}  // namespace ornifex
