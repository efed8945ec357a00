#pragma once
// The settings page: the preset choice, its sections (where the outputs go, then the conversion's format,
// size, quality, conversions at once and metadata, then the outputs' names) above the version line. It shows
// the window's state and tells of each change the user makes; it stores nothing itself. When its sections
// hold more than the window shows, they scroll. Window thread only.
#include <QWidget>
#include <array>
#include <string>

#include "appcore/WindowState.h"

namespace ornifex {
// The tooltip of a format this machine cannot write, naming what to install; "" for one it can.
inline constexpr const char* kUnwritableKey =
    "이 컴퓨터에서는 이 형식으로 저장할 수 없습니다: %s 패키지를 설치하세요";
QString UnwritableReason(const TOutputFormat& format);
}  // namespace ornifex

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFormLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSpinBox;

namespace ornifex {

class TNumberBox;
class TPresetBar;

enum class TSettingsSection { OutputPlace, Format, Size, Quality, Parallel, Metadata, Names };

class TSettingsPage : public QWidget {
    Q_OBJECT
public:
    explicit TSettingsPage(QWidget* parent = nullptr);

    // Adds a row below the section's last one; the section's caption stays beside its first row.
    void addRow(TSettingsSection section, QWidget* row);
    void addRow(TSettingsSection section, QLayout* row);

    // Shows one of the state's values.
    void showValue(const TWindowChoices& choices, TWindowValue value);
    void showVersion(const QString& text);
    TPresetBar* presetBar() const { return FPresetBar; }
    // The texts the window walk does not reach (it translates captions and titles), once it has
    // translated the page.
    void showTranslatedTexts();

signals:
    void formatChosen(const TOutputFormat& format);
    void outputPlaceChosen(TOutputPlace place);
    void outputFolderRequested();
    void useWidthChosen(bool use);
    // Every keystroke: a partly typed number is a value too.
    void widthTyped(int width);
    void qualityTyped(int quality);
    void jobsChosen(int jobs);
    void stripMetadataChosen(bool strip);
    void sizeModeChosen(TSizeChoice mode);
    void heightTyped(int height);
    void longEdgeTyped(int pixels);
    void scaleTyped(int percent);
    void noEnlargeChosen(bool keep);
    void dpiTyped(int dpi);
    void namePatternTyped(const std::string& pattern);
    void ifExistsChosen(TNameClash rule);
    void replaceOriginalsChosen(bool replace);
    void keepDateChosen(bool keep);
    void keepFoldersChosen(bool keep);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Where a section's rows are: its form, and how many it has there.
    struct TSection {
        QFormLayout* Form = nullptr;
        int Rows = 0;
    };
    // The row a new row of section goes to, counted as added.
    int takeRow(TSettingsSection section);
    // A row without a caption of its own (a widget or a layout), under the section's last one.
    template <typename Row>
    void insertRow(TSettingsSection section, Row* row);
    void addCaptionedRow(TSettingsSection section, QLabel* caption, QWidget* field);
    void addCaptionedRow(TSettingsSection section, QLabel* caption, QLayout* field);

    // The output choices' rows, each built where it stands on the page (so in the Tab order), shown,
    // and translated.
    void buildKeepFoldersRow(QWidget* box);
    void buildSizeRows(QWidget* box);
    QGroupBox* buildNameRows(QWidget* sections);
    void connectOutputChoices();
    void showOutputValue(const TWindowChoices& choices, TWindowValue value);
    void showSizeFields(const TWindowChoices& choices);
    void showNamePatternProblem(const std::string& pattern);
    void showOutputTexts();

    std::array<TSection, 7> FSections;
    TPresetBar* FPresetBar;
    QRadioButton* FBesideSources;
    QRadioButton* FInChosenFolder;
    QAbstractButton* FChooseFolder;
    QWidget* FFormatRow = nullptr;
    QButtonGroup* FFormats;  // a radio button for each output format; its id is the format's row
    QCheckBox* FUseWidth;
    TNumberBox* FWidth;
    TNumberBox* FQuality;
    QSpinBox* FJobs;
    QCheckBox* FStripMetadata;
    QCheckBox* FKeepFolders = nullptr;
    QComboBox* FSizeMode = nullptr;  // its index is the TSizeChoice
    QLabel* FBy = nullptr;           // between the fit box's width and height
    TNumberBox* FHeight = nullptr;
    TNumberBox* FLongEdge = nullptr;
    TNumberBox* FScale = nullptr;
    QCheckBox* FNoEnlarge = nullptr;
    TNumberBox* FDpi = nullptr;
    QLineEdit* FNamePattern = nullptr;
    QLabel* FNameProblem = nullptr;  // why the pattern names no file; its row hidden while it does
    QComboBox* FIfExists = nullptr;  // its index is the TNameClash
    QCheckBox* FReplaceOriginals = nullptr;
    QCheckBox* FKeepDate = nullptr;
    QLineEdit* FVersion;
};

}  // namespace ornifex
