#pragma once
// The preset choice at the top of the settings page: the user's presets, "Save as preset…" and
// "Delete", and whether the page still shows the chosen preset. It stores nothing itself.
// Window thread only.
#include <QWidget>
#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QPushButton;

namespace ornifex {

class TPresetBar : public QWidget {
    Q_OBJECT
public:
    explicit TPresetBar(QWidget* parent = nullptr);

    // The presets by name, chosen the one named chosen ("" = none). problem, when not empty, says
    // why the presets file cannot be used; nothing can be saved or deleted then.
    void showPresets(const std::vector<std::string>& names, const std::string& chosen,
                     const QString& problem);
    // The page's values are no longer the chosen preset's.
    void showChanged(bool changed);
    // "" when no preset is chosen.
    std::string chosen() const;
    void showTranslatedTexts();

signals:
    void presetChosen(const std::string& name);  // "" = none
    void saveRequested();
    void deleteRequested(const std::string& name);

private:
    void showButtons();

    QComboBox* FChoice;
    QLabel* FChanged;
    QLabel* FProblem;
    QPushButton* FSave;
    QPushButton* FDelete;
    bool FUsable = true;
};

}  // namespace ornifex
