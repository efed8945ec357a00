#pragma once
// The program's one window: a header with the page buttons, the home page (the file list and the
// start button) and the settings page, over the window's state and its batch; also the automatic
// mode. Window thread only, except post, which the batch's workers call.
#include <QImage>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "appcore/BatchRunner.h"
#include "appcore/WindowState.h"
#include "presets/PresetFile.h"
#include "settings/ConfigStore.h"

class QAction;
class QFileSystemWatcher;
class QMenu;
class QProgressBar;
class QStackedWidget;

namespace ornifex {

class TDragFile;
class TFileListModel;
class THomePage;
class TSettingsPage;
class TStyledButton;
class TStyledToolbar;
class UpdateServiceClient;

// An output format's name as the window shows and stores it.
QString OutputFormatName(const TOutputFormat& format);

class TMainWindow : public QWidget, private IRowSource, private IBatchView, private IStepExecutor {
    Q_OBJECT
public:
    // arguments: the process's command line as the system gave it, bytes unchanged, the program first.
    explicit TMainWindow(const std::vector<std::string>& arguments, QWidget* parent = nullptr);
    // Stops a batch still running: its tools end at once, its unfinished files go, its steps are dropped.
    ~TMainWindow() override;

    // Offers the paths of one drop to the list; nothing while a batch runs.
    void addPaths(const QStringList& paths);
    // What the start button does: starts when idle, stops a running batch, closes after an
    // automatic one.
    void startStopOrClose();
    // Stops a running batch; nothing otherwise.
    void stop();
    // The program is asked to end (a signal, the session ending): stops a batch, waits until its
    // tools have ended and nothing unfinished is left, and closes.
    void endProgram();

    TBatchPhase batchPhase() const { return FRunner->Phase(); }
    // The values the window holds; its handlers change them, its controls show them.
    const TWindowState& state() const { return FState; }
    const TFileListModel* fileModel() const;
    // The running batch's output folder; empty: beside the sources.
    QString savePath() const { return FSavePath; }
    // Drops are taken, except in the automatic mode and once the window has closed.
    bool takesDrops() const { return FDropTarget != nullptr; }

    // Test seams for the modal dialogs. The folder chooser gets the start folder, the title and the
    // confirm label, and returns true with the chosen folder in path; the message gets its text and
    // its title.
    using FolderChooser = std::function<bool(QString& path, const QString& title, const QString& okLabel)>;
    using MessageShower = std::function<void(const QString& text, const QString& title)>;
    void setFolderChooser(FolderChooser chooser) { FFolderChooser = std::move(chooser); }
    void setMessageShower(MessageShower shower) { FMessageShower = std::move(shower); }
    // The add dialogs: folders or files, the folder to open at; the chosen paths (none: cancelled).
    using FileChooser = std::function<QStringList(bool folder, const QString& start)>;
    void setFileChooser(FileChooser chooser) { FFileChooser = std::move(chooser); }
    // The question on closing during a batch: its text and title; true to stop and close.
    using QuestionAsker = std::function<bool(const QString& text, const QString& title)>;
    void setQuestionAsker(QuestionAsker asker) { FQuestionAsker = std::move(asker); }
    // The name a preset is saved under: the name offered and the title; false when cancelled.
    using PresetNameAsker = std::function<bool(QString& name, const QString& title)>;
    void setPresetNameAsker(PresetNameAsker asker) { FPresetNameAsker = std::move(asker); }

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class TPage { Home, Settings };

    // Building, in the order the window shows them.
    QWidget* buildHeader();
    void buildMenus();
    void connectControls();
    void connectOutputChoices();
    // The start-up steps after building: translation, settings, the command line, the service.
    void startUp(const std::vector<std::string>& arguments);
    void showTranslatedTexts();
    void readCommandLine(const std::vector<std::string>& arguments);

    // The user's intents.
    void showPage(TPage page);
    void showOtherPage();
    void chooseFormat(const TOutputFormat& format);
    void chooseOutputFolder();
    void addFiles();
    void addFolder();
    void removeSelectedRows();
    void removeAllRows();
    void openFormatMenu(const QPoint& at);  // at: global; only while idle
    QPoint formatMenuBelowStart() const;

    // The presets (MainWindowPresets.cpp).
    void connectPresets();
    void refreshPresets();  // reads the presets file again when it changed
    void choosePreset(const std::string& name);
    void showPresetChanged();
    void savePreset();
    void deletePreset(const std::string& name);
    void presetsWritten();
    void showPresetError(const std::string& text);

    void showValue(TWindowValue value);
    void showStartCaption();
    void showRowReason();
    // The selected row in the preview, with what the current choices make of it.
    void showPreview();
    void sortRows(int column, Qt::SortOrder order);
    void addChosen(bool folder);
    void appendPaths(const std::vector<std::string>& paths);
    void showLeftOut(int count);
    // Puts message on the status line, in the place of what it said before.
    void showStatus(const QString& message);
    bool chooseFolder(QString& path);
    bool readyToClose();
    bool askToStopAndClose();
    void releaseOnClosing();
    void restoreGeometry();
    void storeGeometry();

    // IRowSource.
    int RowCount() const override;
    const TFileInfo* RowInfo(int row) const override;
    TRowStatus RowStatus(int row) const override;
    // IBatchView.
    void ShowPhase(TBatchPhase phase, int rows) override;
    void ShowRowStatus(int row, TRowStatus status) override;
    void ShowRowResult(int row, const TRowResult& result) override;
    void ShowSummary(int converted, int failed, int stopped) override;
    void ShowNothingToConvert() override;
    void ReplaceRowStatus(std::optional<TRowStatus> from, TRowStatus to) override;
    void ShowProgress(int finished) override;
    void SetSavePath(const std::string& path) override;
    void ShowFolderError(const std::string& text) override;
    void ShowStartRefused(const std::string& text) override;
    void CloseWindow() override;
    // IStepExecutor: any thread; the step runs on the window thread, and never once the window is gone.
    void Post(std::function<void()> step) override;

    TConfigStore FStore;
    TWindowState FState{FStore};

    TStyledToolbar* FHeader = nullptr;
    TStyledButton* FHomeButton = nullptr;
    TStyledButton* FSettingsButton = nullptr;
    TStyledButton* FDonateButton = nullptr;  // hidden; nothing shows it
    QStackedWidget* FPages = nullptr;
    THomePage* FHome = nullptr;
    TSettingsPage* FSettings = nullptr;
    QProgressBar* FProgress = nullptr;
    QMenu* FFormatMenu = nullptr;  // the start button's: one entry for each output format, its name as data
    QMenu* FListMenu = nullptr;
    QAction* FAddFiles = nullptr;
    QAction* FAddFolder = nullptr;
    QAction* FRemoveSelected = nullptr;
    QAction* FRemoveAll = nullptr;

    std::unique_ptr<TDragFile> FDropTarget;
    QString FSavePath;
    QString FPreviewPath;  // the file whose picture the preview asked for, and what came
    QImage FPreviewPicture;
    QString FPreviewProfile;
    FolderChooser FFolderChooser;
    MessageShower FMessageShower;
    QuestionAsker FQuestionAsker;
    PresetNameAsker FPresetNameAsker;
    TPresetFile FPresets;
    std::string FChosenPreset;  // "" = none
    bool FChoosingPreset = false;
    QFileSystemWatcher* FPresetWatcher = nullptr;
    FileChooser FFileChooser;
    // Counts what the status line was given to show: a note's timer hides that note, never what followed it.
    unsigned FStatusShown = 0;
    std::unique_ptr<TBatchRunner> FRunner;  // after the list model it reads
    // The start-up check against the maker's service: a child, stopped on closing.
    UpdateServiceClient* FUpdateService = nullptr;
};

}  // namespace ornifex
