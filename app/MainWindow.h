#pragma once
// The program's one window: the file list and start button on the home page, the output choices
// on the settings page, the batch and the automatic mode. Window thread only, except Post, which
// the batch's workers call.
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "appcore/BatchRunner.h"
#include "appcore/WindowState.h"
#include "settings/ConfigStore.h"

class QAbstractButton;
class QAction;
class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStackedWidget;
class QToolButton;
class QTreeView;

namespace ornifex {

class TActivityIndicator;
class TDragFile;
class TFileListModel;
class TFileListView;
class TNumberBox;
class TStartButton;
class TStyledButton;
class TStyledToolbar;
struct TOutputFormat;

// An output format's name as the window shows and stores it.
QString OutputFormatName(const TOutputFormat& format);

// Room the start button keeps left of its caption while it stops a batch, for the activity indicator.
inline constexpr int kStopCaptionIndent = 30;

class TFrmOrnifex : public QWidget, private IRowSource, private IBatchView, private IStepExecutor {
    Q_OBJECT
public:
    // arguments: the process's command line as the system gave it, bytes unchanged, the program first.
    explicit TFrmOrnifex(const std::vector<std::string>& arguments, QWidget* parent = nullptr);
    // Stops a batch still running: its tools end at once, its unfinished files go, its steps are dropped.
    ~TFrmOrnifex() override;

    // Offers the paths of one drop to the list; nothing while a batch runs.
    void AddFile(const QStringList& list);

    void LoadSettings();
    bool SelectFolder(QString& path);

    // The values the window holds; its handlers change them, its controls show them.
    const TWindowState& State() const { return FState; }

    TFileListModel* FileModel() const { return FModel; }

    // The output format a format radio button or menu entry stands for; nullptr for any other control.
    const TOutputFormat* FormatOf(QObject* control) const;
    // The radio button and the menu entry of the output format named format, or nullptr.
    QAbstractButton* FormatButton(const QString& format) const;
    QAction* FormatAction(const QString& format) const;

    // Test seams for the two modal dialogs. The folder chooser gets the start folder, the title
    // and the confirm label, and returns true with the chosen folder in path; the message gets
    // its text and its title.
    using FolderChooser = std::function<bool(QString& path, const QString& title, const QString& okLabel)>;
    using MessageShower = std::function<void(const QString& text, const QString& title)>;
    void SetFolderChooser(FolderChooser chooser) { FFolderChooser = std::move(chooser); }
    void SetMessageShower(MessageShower shower) { FMessageShower = std::move(shower); }
    // The add dialogs: folders or files, the folder to open at; the chosen paths (none: cancelled).
    using FileChooser = std::function<QStringList(bool folder, const QString& start)>;
    void SetFileChooser(FileChooser chooser) { FFileChooser = std::move(chooser); }
    // The question on closing during a batch: its text and title; true to stop and close.
    using QuestionAsker = std::function<bool(const QString& text, const QString& title)>;
    void SetQuestionAsker(QuestionAsker asker) { FQuestionAsker = std::move(asker); }

    TBatchPhase BatchPhase() const { return FRunner->Phase(); }
    // The program is asked to end (a signal, the session ending): stops a batch, waits until its
    // tools have ended and nothing unfinished is left, and closes.
    void EndProgram();

    // Fields other parts read.
    QString SavePath;  // the running batch's output folder; empty: beside the sources
    std::unique_ptr<TDragFile> DragFile;

    // Controls.
    QWidget* PnlHead = nullptr;
    TStyledToolbar* BtnHead = nullptr;
    TStyledButton* BtnHome = nullptr;
    TStyledButton* BtnConfig = nullptr;
    TStyledButton* BtnDonate = nullptr;
    QWidget* PnlLogo = nullptr;
    QLabel* ImgLogo = nullptr;
    QStackedWidget* PnlMain = nullptr;
    QWidget* PnlHome = nullptr;
    QTreeView* ListFile = nullptr;
    QWidget* PnlMenu = nullptr;
    QLabel* LblSummary = nullptr;  // how the last batch went
    QWidget* PnlStart = nullptr;
    TStartButton* BtnStart = nullptr;
    TActivityIndicator* Indicator = nullptr;
    QWidget* PnlSetting = nullptr;
    QGroupBox* GrpOutput = nullptr;
    QRadioButton* ChkPath_1 = nullptr;
    QRadioButton* ChkPath_2 = nullptr;
    QToolButton* BtnSaveDir = nullptr;
    QGroupBox* GrpOption = nullptr;
    QLabel* Label1 = nullptr;
    QWidget* PnlFormat = nullptr;  // the format radio buttons, in a row
    // A radio button for each output format; its id is the format's row in kOutputFormats.
    QButtonGroup* FormatButtons = nullptr;
    QLabel* LblResize = nullptr;
    QCheckBox* ChkWidth = nullptr;
    TNumberBox* EditWidth = nullptr;
    QLabel* LblQuality = nullptr;
    TNumberBox* EditQuality = nullptr;
    QLabel* LblJobs = nullptr;
    QSpinBox* EditJobs = nullptr;
    QCheckBox* ChkStrip = nullptr;
    QWidget* PnlInfo = nullptr;
    QLineEdit* EditInfo = nullptr;
    QProgressBar* ProgressBar = nullptr;
    QMenu* PopSave = nullptr;
    std::vector<QAction*> FormatActions;  // PopSave's, one for each output format, its name as data
    QMenu* PopList = nullptr;
    QAction* BtnAddFiles = nullptr;
    QAction* BtnAddFolder = nullptr;
    QAction* BtnDelete = nullptr;
    QAction* BtnDeleteAll = nullptr;

    // Handlers.
    void BtnStartClick();
    void BtnHomeClick(QObject* sender);
    void ChkJPGClick(QObject* sender);
    void ChkPath_1Click(QObject* sender);
    void BtnSaveDirClick();
    void EditInfoClick();
    void BtnDeleteClick();
    void BtnDeleteAllClick();
    void BtnAddFilesClick();
    void BtnAddFolderClick();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateControls();
    void CreateHeader(QWidget* parent);
    void CreateHomePage();
    void CreateSettingsPage();
    void CreateMenus();
    void ShowTranslatedTexts();
    void ConnectHandlers();
    // Every change the user makes to the page's controls goes to the state; the controls show it.
    void BindSettings();
    void ShowValue(TWindowValue value);
    void FormCreate(const std::vector<std::string>& arguments);
    void ReadCommandLine(const std::vector<std::string>& arguments);
    bool FormCloseQuery();
    void FormClose();
    void ReleaseRows();
    void AddPaths(const std::vector<std::string>& paths);
    void ShowLeftOut(int count);
    void AddChosen(bool folder);
    void RestoreGeometry();
    void StoreGeometry();

    void ApplyBatchPhase(TBatchPhase phase, int rows);
    bool AskToStopAndClose();

    // IRowSource.
    int RowCount() const override;
    const TFileInfo* RowInfo(int row) const override;
    // IBatchView.
    void ShowPhase(TBatchPhase phase, int rows) override;
    void ShowRowStatus(int row, TRowStatus status) override;
    void ShowRowResult(int row, const TRowResult& result) override;
    void ShowSummary(int converted, int failed, int stopped) override;
    void ReplaceRowStatus(std::optional<TRowStatus> from, TRowStatus to) override;
    void ShowProgress(int finished) override;
    void SetSavePath(const std::string& path) override;
    void ShowFolderError(const std::string& text) override;
    void CloseWindow() override;
    // IStepExecutor: any thread; the step runs on the window thread, and never once the window is gone.
    void Post(std::function<void()> step) override;

    TConfigStore FStore;
    TWindowState FState{FStore};
    TFileListModel* FModel = nullptr;
    FolderChooser FFolderChooser;
    MessageShower FMessageShower;
    QuestionAsker FQuestionAsker;
    FileChooser FFileChooser;
    TFileListView* FListView = nullptr;
    // Counts what LblSummary was given to show: a note's timer hides that note, never what followed it.
    unsigned FSummaryShown = 0;
    std::unique_ptr<TBatchRunner> FRunner;  // after the model it reads
};

}  // namespace ornifex
