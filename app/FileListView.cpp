#include "app/FileListView.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QStringList>
#include <algorithm>

#include "app/FileListModel.h"
#include "appearance/Contrast.h"
#include "i18n/Translate.h"

namespace ornifex {

namespace {

const char* const kThumbnailsCaption = "썸네일";

// The columns that may be left out, the first kept longest when room is short.
constexpr int kOptionalColumns[] = {kThumbnailColumn, kPixelsColumn, kBytesColumn, kFolderColumn};
// Left to right as shown.
constexpr int kShownOrder[] = {kThumbnailColumn, kNameColumn,  kFolderColumn, kTypeColumn,
                               kPixelsColumn,    kBytesColumn, kStatusColumn};
constexpr unsigned Bit(int column) { return 1u << column; }

}  // namespace

TFileListView::TFileListView(QWidget* parent) : QTreeView(parent) {
    for (int column : kOptionalColumns) FChosen |= Bit(column);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, viewport(), [this] { viewport()->update(); });
}

void TFileListView::SetUpColumns() {
    QHeaderView* top = header();
    for (int place = 0; place < kListColumns; ++place)
        top->moveSection(top->visualIndex(kShownOrder[place]), place);
    top->setSectionResizeMode(QHeaderView::Interactive);
    top->setSectionResizeMode(kNameColumn, QHeaderView::Stretch);
    top->setSectionResizeMode(kThumbnailColumn, QHeaderView::Fixed);
    top->resizeSection(kThumbnailColumn, kListThumbnailEdge + 4);
    top->resizeSection(kFolderColumn, 160);
    top->resizeSection(kPixelsColumn, 100);
    top->resizeSection(kBytesColumn, 80);
    setIconSize(QSize(kListThumbnailEdge, kListThumbnailEdge));
    top->setSectionsClickable(true);
    top->setSortIndicatorShown(true);
    top->setSortIndicator(-1, Qt::AscendingOrder);
    connect(top, &QHeaderView::sectionClicked, this, &TFileListView::HeaderClicked);
    // A column made wider (the status column for a language's words, or by hand) may leave the
    // names too little.
    for (int column = 0; column < kListColumns; ++column) FWidths[column] = top->sectionSize(column);
    connect(top, &QHeaderView::sectionResized, this, [this](int column, int, int size) {
        if (column == kNameColumn || column >= kListColumns || size <= 0 || FFitting) return;
        FWidths[column] = size;
        FitColumns();
    });
    top->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(top, &QWidget::customContextMenuRequested, this, &TFileListView::OpenColumnMenu);
    FitColumns();
}

void TFileListView::HeaderClicked(int column) {
    // The header turned its mark already; it shows what the rows are, which the window decides.
    header()->setSortIndicator(FSortColumn, FSortOrder);
    if (column == kThumbnailColumn) return;
    const Qt::SortOrder order =
        column == FSortColumn && FSortOrder == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    emit SortRequested(column, order);
}

void TFileListView::ShowSortOrder(int column, Qt::SortOrder order) {
    FSortColumn = column;
    FSortOrder = order;
    header()->setSortIndicator(column, order);
}

void TFileListView::OpenColumnMenu(const QPoint& at) {
    QMenu menu(this);
    for (int column : {kThumbnailColumn, kFolderColumn, kPixelsColumn, kBytesColumn}) {
        const QString caption = column == kThumbnailColumn
                                    ? TranslateText(QString::fromUtf8(kThumbnailsCaption))
                                    : model()->headerData(column, Qt::Horizontal).toString();
        QAction* entry = menu.addAction(caption);
        entry->setCheckable(true);
        entry->setChecked(ColumnChosen(column));
        connect(entry, &QAction::toggled, this, [this, column](bool on) { ChooseColumn(column, on); });
    }
    menu.exec(header()->mapToGlobal(at));
}

bool TFileListView::ColumnChosen(int column) const { return (FChosen & Bit(column)) != 0; }

void TFileListView::ChooseColumn(int column, bool shown) {
    if (std::find(std::begin(kOptionalColumns), std::end(kOptionalColumns), column) ==
        std::end(kOptionalColumns))
        return;
    FChosen = shown ? FChosen | Bit(column) : FChosen & ~Bit(column);
    FitColumns();
}

void TFileListView::FitColumns() {
    if (!model() || header()->count() < kListColumns || FFitting) return;
    FFitting = true;
    const bool thumbnails = !isColumnHidden(kThumbnailColumn);
    // The viewport may not have its new size yet: the room inside the frame and the scroll bar.
    const int room =
        width() - 2 * frameWidth() - (verticalScrollBar()->isVisible() ? verticalScrollBar()->width() : 0);
    int left = room - kLeastNameWidth - columnWidth(kTypeColumn) - columnWidth(kStatusColumn);
    for (int column : kOptionalColumns) {
        const int wanted = FWidths[column];
        const bool fits = ColumnChosen(column) && wanted <= left;
        if (fits) left -= wanted;
        if (isColumnHidden(column) == fits) setColumnHidden(column, !fits);
        // Shown again at its own width, not at what hiding left it.
        if (fits && header()->sectionSize(column) != wanted) header()->resizeSection(column, wanted);
    }
    FFitting = false;
    if (thumbnails != !isColumnHidden(kThumbnailColumn))
        emit ThumbnailsShown(!isColumnHidden(kThumbnailColumn));
}

void TFileListView::FitCaptions() {
    // Room for the style's margins and the sort mark beside the caption.
    constexpr int kCaptionRoom = 24;
    for (int column : {kFolderColumn, kPixelsColumn, kBytesColumn}) {
        const int need = header()->fontMetrics().horizontalAdvance(
                             model()->headerData(column, Qt::Horizontal).toString()) +
                         kCaptionRoom;
        if (FWidths[column] >= need) continue;
        FWidths[column] = need;
        if (!isColumnHidden(column)) header()->resizeSection(column, need);
    }
    FitColumns();
}

// "chosen w0 w1 ...": the chosen columns' bits, then each model column's width; spaces alone, which
// the settings file keeps as they are.
QString TFileListView::ColumnsState() const {
    QStringList parts{QString::number(FChosen)};
    for (int column = 0; column < kListColumns; ++column) parts << QString::number(FWidths[column]);
    return parts.join(QLatin1Char(' '));
}

void TFileListView::RestoreColumns(const QString& state) {
    const QStringList parts = state.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (parts.isEmpty()) return;
    bool number = false;
    const unsigned chosen = parts[0].toUInt(&number);
    if (!number) return;
    FChosen = 0;
    for (int column : kOptionalColumns) FChosen |= chosen & Bit(column);
    for (int column = 0; column < kListColumns && column + 1 < parts.size(); ++column) {
        const int width = parts[column + 1].toInt(&number);
        // The names take what is left, and the thumbnails' room is theirs.
        if (!number || column == kNameColumn || column == kThumbnailColumn) continue;
        FWidths[column] = std::clamp(width, header()->minimumSectionSize(), 1000);
        if (!isColumnHidden(column)) header()->resizeSection(column, FWidths[column]);
    }
    FitColumns();
}

void TFileListView::resizeEvent(QResizeEvent* event) {
    QTreeView::resizeEvent(event);
    FitColumns();
}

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
    // What is drawn is what is on screen: its facts and thumbnails are looked up, and no others.
    if (model()) {
        const int first = indexAt(QPoint(0, 0)).row();
        int last = indexAt(QPoint(0, viewport()->height() - 1)).row();
        if (first >= 0 && last < 0) last = model()->rowCount() - 1;
        emit RowsShown(first, first < 0 ? -1 : last);
    }
    QTreeView::paintEvent(event);
    if (FHint.isEmpty() || (model() && model()->rowCount() > 0)) return;
    QPainter painter(viewport());
    // Quieter than the rows will be, but readable.
    painter.setPen(QuietText(palette(), QPalette::Text, QPalette::Base));
    painter.drawText(viewport()->rect().adjusted(12, 12, -12, -12), Qt::AlignCenter | Qt::TextWordWrap,
                     FHint);
}

}  // namespace ornifex
