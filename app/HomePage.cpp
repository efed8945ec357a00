#include "app/HomePage.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>
#include <algorithm>

#include "app/ActivityIndicator.h"
#include "app/FileListModel.h"
#include "app/FileListView.h"
#include "app/RowPreview.h"
#include "app/StartButton.h"
#include "app/StatusLine.h"
#include "batch/RowStatus.h"
#include "i18n/Translate.h"

namespace ornifex {

THomePage::THomePage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("PnlHome"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(8, 8, 8, 8);
    column->setSpacing(0);

    FList = new TFileListView(this);
    FList->setObjectName(QStringLiteral("ListFile"));
    FModel = new TFileListModel(FList);
    FList->setModel(FModel);
    FList->setRootIsDecorated(false);
    FList->setItemsExpandable(false);
    FList->setUniformRowHeights(true);  // keeps a list of a hundred thousand rows smooth
    FList->setAllColumnsShowFocus(true);
    FList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    FList->setSelectionBehavior(QAbstractItemView::SelectRows);
    FList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A name's end tells its kind and its number in a series: a long name loses its middle.
    FList->setTextElideMode(Qt::ElideMiddle);
    // The name column takes whatever the window gives the list; fitStatusColumn sizes the status
    // column for its longest word.
    QHeaderView* header = FList->header();
    header->setStretchLastSection(false);
    header->setMinimumSectionSize(kListThumbnailEdge + 4);
    header->setSectionsMovable(false);
    FList->setColumnWidth(kTypeColumn, 60);
    FList->setColumnWidth(kStatusColumn, 60);
    FList->SetUpColumns();
    connect(FList, &TFileListView::RowsShown, FModel, &TFileListModel::ShowRows);
    connect(FList, &TFileListView::ThumbnailsShown, FModel, &TFileListModel::SetThumbnailsShown);
    FModel->SetThumbnailsShown(!FList->isColumnHidden(kThumbnailColumn));
    auto* listRow = new QHBoxLayout;
    listRow->setContentsMargins(0, 0, 0, 0);
    listRow->setSpacing(0);
    listRow->addWidget(FList, 1);
    FPreview = new TRowPreview(this);
    FPreview->hide();
    listRow->addWidget(FPreview);
    column->addLayout(listRow, 1);

    // The start row keeps its height whatever it shows, so that no batch changes the window's size.
    auto* startRow = new QWidget(this);
    startRow->setObjectName(QStringLiteral("PnlMenu"));
    startRow->setFixedHeight(48);
    auto* row = new QHBoxLayout(startRow);
    row->setContentsMargins(0, 0, 0, 0);
    FStatus = new TStatusLine(startRow);
    FStatus->setObjectName(QStringLiteral("LblSummary"));
    row->addWidget(FStatus, 1);
    row->addStretch(0);  // the status line's room while it says nothing
    auto* startPanel = new QWidget(startRow);
    startPanel->setObjectName(QStringLiteral("PnlStart"));
    auto* startColumn = new QVBoxLayout(startPanel);
    startColumn->setContentsMargins(0, 8, 0, 5);
    row->addWidget(startPanel);
    column->addWidget(startRow);

    FStart = new TStartButton(startPanel);
    FStart->setObjectName(QStringLiteral("BtnStart"));
    FStart->SetStyle(QStringLiteral("Morvane"), QStringLiteral("Primary"), QStringLiteral("Outline"));
    FStart->SetDrawType(TStyledButtonDrawType::btRoundRect);
    FStart->setContextMenuPolicy(Qt::CustomContextMenu);
    FStart->SetMenuMark(true);     // idle: the format menu is there
    FStart->setAutoDefault(true);  // Return presses it, as Space does
    // The family's colours were drawn on white, and keep it on a dark window too.
    FStart->SetBackdrop(Qt::white);
    startColumn->addWidget(FStart);

    // At the button's left, beside the stop caption, which is indented to leave it room.
    FIndicator = new TActivityIndicator(FStart);
    FIndicator->setObjectName(QStringLiteral("Indicator"));
    FIndicator->hide();
    auto* indicatorRow = new QHBoxLayout(FStart);
    indicatorRow->setContentsMargins(10, 0, 0, 0);
    indicatorRow->addWidget(FIndicator, 0, Qt::AlignLeft | Qt::AlignVCenter);
    indicatorRow->addStretch(1);
}

void THomePage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    FPreview->setVisible(width() >= kPreviewShownWidth);
}

void THomePage::fitStatusColumn() {
    // No status is cut: the column is as wide as its longest word and its caption need.
    int width = std::max(FList->columnWidth(2), FList->header()->sectionSizeHint(2));
    for (TRowStatus status : {TRowStatus::Ready, TRowStatus::Converting, TRowStatus::Success,
                              TRowStatus::Fail, TRowStatus::Stopped})
        width = std::max(width, FList->fontMetrics().horizontalAdvance(
                                    TranslateText(QString::fromUtf8(RowStatusKey(status)))) +
                                    2 * kCaptionMargin);
    FList->setColumnWidth(2, width);
    FList->FitCaptions();
}

}  // namespace ornifex
