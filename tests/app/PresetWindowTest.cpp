// The settings page's presets on the offscreen platform: choosing one fills the page, a change
// shows, saving and deleting write the user's presets file, an edit made outside shows, a file
// with a fault is said and kept, and an automatic start converts with a preset.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <filesystem>

#include "app/NumberBox.h"
#include "presets/PresetFile.h"
#include "tests/app/WindowFixture.h"
#include "tests/app/WindowParts.h"
#include "tests/app/WindowTestSupport.h"

namespace ornifex::test {
namespace {

namespace fs = std::filesystem;

class PresetWindowTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        fs::remove(PresetsPath());
        fs::create_directories(fs::path(PresetsPath()).parent_path());
    }
    void TearDown() override {
        WindowTest::TearDown();
        fs::remove(PresetsPath());
    }

    TPreset Mail() const {
        TPreset preset;
        preset.Name = "mail";
        preset.Settings.SaveFormat = FindOutputFormat("WEBP");
        preset.Settings.Quality = 55;
        preset.Settings.UseWidth = true;
        preset.Settings.Width = 300;
        preset.Settings.StripMetadata = true;
        preset.Settings.KeepDate = true;  // not on the page
        preset.Output = files.file("out");
        return preset;
    }

    static QStringList Items(QComboBox* combo) {
        QStringList items;
        for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
        return items;
    }

    static void Choose(QComboBox* combo, const QString& name) {
        combo->setCurrentIndex(combo->findText(name));
        emit combo->activated(combo->currentIndex());
    }
};

TEST_F(PresetWindowTest, ChoosingAPresetFillsThePageAndAChangeShows) {
    ASSERT_EQ(TPresetFile().Save(Mail()), "");
    TMainWindow& w = MakeWindow();
    const WindowParts p(w);
    auto* combo = w.findChild<QComboBox*>(QStringLiteral("CmbPreset"));
    auto* changed = w.findChild<QLabel*>(QStringLiteral("LblPresetChanged"));
    auto* save = w.findChild<QPushButton*>(QStringLiteral("BtnSavePreset"));
    auto* remove = w.findChild<QPushButton*>(QStringLiteral("BtnDeletePreset"));
    ASSERT_TRUE(combo && changed && save && remove);
    EXPECT_EQ(Items(combo), (QStringList{"(no preset)", "mail"}));
    EXPECT_FALSE(remove->isEnabled()) << "nothing chosen";

    Choose(combo, "mail");
    EXPECT_TRUE(p.FormatButton("WEBP")->isChecked());
    EXPECT_EQ(p.quality->Value(), 55);
    EXPECT_TRUE(p.useWidth->isChecked());
    EXPECT_EQ(p.width->Value(), 300);
    EXPECT_TRUE(p.strip->isChecked());
    EXPECT_TRUE(p.chosenFolder->isChecked());
    EXPECT_EQ(Stored("quality").toInt(), 55) << "chosen like any change: stored";
    EXPECT_TRUE(changed->isHidden());
    EXPECT_TRUE(remove->isEnabled());

    p.strip->click();
    EXPECT_FALSE(changed->isHidden());
    EXPECT_EQ(changed->text(), "changed");
    p.strip->click();
    EXPECT_TRUE(changed->isHidden()) << "back to the preset's choices";
    p.FormatButton("PNG")->click();
    EXPECT_FALSE(changed->isHidden());

    // Saved under a new name: the page's values, and what the page cannot show from the preset.
    w.setPresetNameAsker([](QString& name, const QString&) {
        EXPECT_EQ(name, "mail") << "the chosen one's name is offered";
        name = QStringLiteral("mail png");
        return true;
    });
    save->click();
    TPresetFile file;
    file.Refresh();
    ASSERT_NE(file.Find("mail png"), nullptr);
    EXPECT_EQ(file.Find("mail png")->Settings.SaveFormat, FindOutputFormat("PNG"));
    EXPECT_TRUE(file.Find("mail png")->Settings.KeepDate);
    EXPECT_TRUE(SameChoices(*file.Find("mail"), Mail()));
    EXPECT_EQ(combo->currentText(), "mail png");
    EXPECT_TRUE(changed->isHidden());

    QString asked;
    w.setQuestionAsker([&](const QString& text, const QString&) {
        asked = text;
        return asked.isEmpty();  // no, the first time
    });
    remove->click();
    EXPECT_EQ(asked, "Delete the preset mail png?");
    file.Refresh();
    EXPECT_EQ(file.Names().size(), 2u) << "kept when the answer is no";
    asked.clear();
    w.setQuestionAsker([](const QString&, const QString&) { return true; });
    remove->click();
    file.Refresh();
    EXPECT_EQ(file.Names(), std::vector<std::string>{"mail"});
    EXPECT_EQ(Items(combo), (QStringList{"(no preset)", "mail"}));
    EXPECT_EQ(combo->currentIndex(), 0);
}

TEST_F(PresetWindowTest, AnOutsideEditShowsAndAFileWithAFaultIsSaidAndKept) {
    TMainWindow& w = MakeWindow();
    auto* combo = w.findChild<QComboBox*>(QStringLiteral("CmbPreset"));
    auto* problem = w.findChild<QLabel*>(QStringLiteral("LblPresetProblem"));
    auto* save = w.findChild<QPushButton*>(QStringLiteral("BtnSavePreset"));
    ASSERT_TRUE(combo && problem && save);
    EXPECT_EQ(combo->count(), 1);

    WriteFile(PresetsPath(), "[gif]\nformat = \"gif\"\n");
    EXPECT_TRUE(WaitFor([&] { return combo->count() == 2; }));
    EXPECT_EQ(combo->itemText(1), "gif");

    const std::string broken = "[gif]\nformat = \"gif\"\nquality = 0\n";
    WriteFile(PresetsPath(), broken);
    ASSERT_TRUE(WaitFor([&] { return !problem->isHidden(); }));
    EXPECT_TRUE(problem->text().startsWith(QString::fromStdString(PresetsPath()) + ":3: quality"))
        << problem->text().toStdString();
    EXPECT_FALSE(save->isEnabled());
    EXPECT_FALSE(combo->isEnabled());
    EXPECT_EQ(ReadFile(PresetsPath()), broken);
}

TEST_F(PresetWindowTest, AnAutomaticStartConvertsWithThePreset) {
    TPreset preset = Mail();
    preset.Settings.SaveFormat = FindOutputFormat("GIF");
    preset.Settings.UseWidth = false;
    preset.Settings.SizeMode = TSizeMode::Scale;
    preset.Settings.Scale = 50;
    preset.Settings.NamePattern = "{name}-half";
    ASSERT_EQ(TPresetFile().Save(preset), "");
    MakePng(files.file("photo.png"), 80, 40);
    TMainWindow& w =
        MakeWindow({"ornifex", "/auto", "--preset", "mail", QString::fromStdString(files.file("photo.png"))});
    EXPECT_TRUE(w.state().AutoMode());
    ASSERT_TRUE(WaitFor([&] { return w.batchPhase() == TBatchPhase::Finished; }));
    EXPECT_EQ(Probe(files.file("out/photo-half.gif")).width, 40);
    EXPECT_EQ(Stored("format"), QVariant()) << "nothing of the preset is stored";

    // An unknown one lists the files, converts nothing and says why.
    TMainWindow& other =
        MakeWindow({"ornifex", "/auto", "--preset", "nope", QString::fromStdString(files.file("photo.png"))});
    const WindowParts p(other);
    EXPECT_FALSE(other.state().AutoMode());
    EXPECT_EQ(Column(other, 0), QStringList{"photo.png"});
    EXPECT_EQ(p.status->text(), "There is no preset named nope");
}

}  // namespace
}  // namespace ornifex::test
