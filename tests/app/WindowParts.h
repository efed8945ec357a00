#pragma once
// The window's controls as a test reaches them: by the object names that the translation walk,
// the stored files and the desktop's tools know.
#include <QList>
#include <QString>

class QAbstractButton;
class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QRadioButton;
class QSpinBox;
class QStackedWidget;
class QTreeView;
class QWidget;

namespace ornifex {

class TActivityIndicator;
class TMainWindow;
class TNumberBox;
class TSettingsPage;
class TStartButton;
class TStyledButton;
class TStyledToolbar;

namespace test {

struct WindowParts {
    explicit WindowParts(TMainWindow& window);

    // The output format's radio button on the settings page and entry in the start button's menu.
    QAbstractButton* FormatButton(const QString& format) const;
    QAction* FormatAction(const QString& format) const;

    QWidget* header;
    TStyledToolbar* toolbar;
    TStyledButton* home;
    TStyledButton* settings;
    TStyledButton* donate;
    QWidget* logo;
    QStackedWidget* pages;
    QWidget* homePage;
    TSettingsPage* settingsPage;
    QTreeView* list;
    QWidget* startRow;
    QWidget* startPanel;
    QLabel* status;
    TStartButton* start;
    TActivityIndicator* indicator;
    QWidget* outputBox;
    QRadioButton* besideSources;
    QRadioButton* chosenFolder;
    QAbstractButton* folderButton;
    QWidget* optionBox;
    QWidget* formatRow;
    QList<QAbstractButton*> formatButtons;  // in the table's order
    QCheckBox* useWidth;
    TNumberBox* width;
    TNumberBox* quality;
    QSpinBox* jobs;
    QCheckBox* strip;
    QCheckBox* keepFolders;
    QComboBox* sizeMode;
    TNumberBox* height;
    TNumberBox* longEdge;
    TNumberBox* scale;
    QCheckBox* noEnlarge;
    TNumberBox* dpi;
    QLineEdit* namePattern;
    QLabel* nameProblem;
    QComboBox* ifExists;
    QCheckBox* replaceOriginals;
    QCheckBox* keepDate;
    QWidget* infoStrip;
    QLineEdit* version;
    QProgressBar* progress;
    QMenu* formatMenu;
    QMenu* listMenu;
    QAction* addFiles;
    QAction* addFolder;
    QAction* removeSelected;
    QAction* removeAll;
};

}  // namespace test
}  // namespace ornifex
