#include "app/DragFile.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>
#include <algorithm>

namespace ornifex {

namespace {

bool HasLocalFile(const QMimeData* mime) {
    if (!mime || !mime->hasUrls()) return false;
    const auto urls = mime->urls();
    return std::any_of(urls.begin(), urls.end(), [](const QUrl& url) { return url.isLocalFile(); });
}

// The list only reads the dropped files: the drop is a copy (or a link), never a move, which
// would tell the source to delete its originals. A source that offers nothing else is refused.
bool AcceptWithoutMove(QDropEvent* event) {
    const Qt::DropActions possible = event->possibleActions();
    if (event->proposedAction() == Qt::CopyAction || event->proposedAction() == Qt::LinkAction) {
        event->acceptProposedAction();
        return true;
    }
    for (Qt::DropAction action : {Qt::CopyAction, Qt::LinkAction}) {
        if (possible & action) {
            event->setDropAction(action);
            event->accept();
            return true;
        }
    }
    event->ignore();
    return false;
}

}  // namespace

TDragFile::TDragFile(QWidget* control, TDropProc dropProc)
    : FControl(control), FDropProc(std::move(dropProc)) {
    if (!FControl) return;
    FAcceptedDrops = FControl->acceptDrops();
    FControl->installEventFilter(this);
    FControl->setAcceptDrops(true);
}

TDragFile::~TDragFile() {
    if (!FControl) return;
    FControl->removeEventFilter(this);
    FControl->setAcceptDrops(FAcceptedDrops);
}

bool TDragFile::eventFilter(QObject* watched, QEvent* event) {
    if (watched != FControl) return QObject::eventFilter(watched, event);
    switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto* drag = static_cast<QDragMoveEvent*>(event);
            if (HasLocalFile(drag->mimeData()))
                AcceptWithoutMove(drag);
            else
                drag->ignore();
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            if (!AcceptWithoutMove(drop)) return true;
            QStringList paths;
            if (drop->mimeData() && drop->mimeData()->hasUrls())
                for (const QUrl& url : drop->mimeData()->urls())
                    if (url.isLocalFile()) paths.append(url.toLocalFile());
            if (FDropProc) FDropProc(paths);
            return true;
        }
        default:
            return QObject::eventFilter(watched, event);
    }
}

}  // namespace ornifex
