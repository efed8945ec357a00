#pragma once
// The home page: the file list, and below it the start row with the status line at its left and the
// start button at its right. Window thread only.
#include <QWidget>

namespace ornifex {

class TActivityIndicator;
class TFileListModel;
class TFileListView;
class TRowPreview;
class TStartButton;
class TStatusLine;

class THomePage : public QWidget {
    Q_OBJECT
public:
    explicit THomePage(QWidget* parent = nullptr);

    TFileListView* fileList() const { return FList; }
    TFileListModel* fileModel() const { return FModel; }
    // Says how the last batch went, in passing what a drop left out, and why a selected row failed.
    TStatusLine* statusLine() const { return FStatus; }
    TStartButton* startButton() const { return FStart; }
    // Turns beside the stop caption while a batch runs.
    TActivityIndicator* indicator() const { return FIndicator; }
    // Beside the list once the page is wide enough for both.
    TRowPreview* preview() const { return FPreview; }
    // The page's least width with the preview shown.
    static constexpr int kPreviewShownWidth = 900;

    // Once the statuses' words are in the window's language.
    void fitStatusColumn();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    TFileListView* FList;
    TRowPreview* FPreview;
    TFileListModel* FModel;
    TStatusLine* FStatus;
    TStartButton* FStart;
    TActivityIndicator* FIndicator;
};

}  // namespace ornifex
