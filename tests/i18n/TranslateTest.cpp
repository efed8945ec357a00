#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCryptographicHash>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTreeView>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWidget>
#include <memory>
#include <ostream>

#include "i18n/Translate.h"
#include "tests/support/TempDir.h"

namespace ornifex {
namespace {

TEST(TranslateResource, CarriesTheCatalogueByteForByte) {
    const QByteArray bytes = TranslateResourceBytes();
    ASSERT_EQ(bytes.size(), 3257);
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    EXPECT_EQ(bytes.count("\r\n"), 206);
    EXPECT_EQ(bytes.count('\n'), 207);
    EXPECT_EQ(bytes.count('\r'), 206);
    // The one lone LF ends the Italian line of the fifth block.
    const qsizetype lone = bytes.indexOf("it=Dona\n");
    EXPECT_EQ(lone, 445);
    for (qsizetype i = 0; i < bytes.size(); ++i)
        if (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r')) {
            EXPECT_EQ(i, lone + 7);
        }
    EXPECT_TRUE(bytes.contains("\r\nru=\xD0\x9E\xD0\x9A\r\n"));  // Cyrillic O and K
    EXPECT_TRUE(bytes.contains(QString::fromUtf8("\r\nko=저장형식 :\r\nen=Format\r\n").toUtf8()));
    EXPECT_TRUE(bytes.endsWith("\r\nfr=Tout supprimer\r\n"));
    EXPECT_EQ(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex(),
              "c43239a8dd29873719e2ad09057c0f57a02d3f30cc14269ea44798f6aa8e0043");
}

TEST(TranslateResource, LoadsTheCatalogueAndTheUserLanguage) {
    test::ScopedEnv all("LC_ALL", "ja_JP.UTF-8");
    LoadTranslateResource();
    EXPECT_EQ(CatalogueLines().size(), 207u);
    EXPECT_EQ(CurrentLanguage(), "ja");
    EXPECT_EQ(TranslateText(QStringLiteral("준비")), QStringLiteral("準備完了"));
    EXPECT_EQ(TranslateText(QStringLiteral("Версия"), QStringLiteral("fr")), QStringLiteral("Version"));
    EXPECT_EQ(TranslateText(QStringLiteral("a\\nb")), QStringLiteral("a\rb"));
    EXPECT_EQ(TranslateText(QString(), QStringLiteral("fr")), QString());
}

// A small window with one of each kind the walk knows, captions in Korean as authored.
struct Window {
    std::unique_ptr<QWidget> form = std::make_unique<QWidget>();
    QPushButton* home;
    QLabel* formatLabel;
    QCheckBox* width;
    QRadioButton* beside;
    QGroupBox* group;
    QLabel* quality;
    QPushButton* jpg;
    QLabel* panel;
    QLineEdit* edit;
    QComboBox* combo;
    QTreeWidget* list;
    QTreeView* view;
    QStandardItemModel* model;
    QMenu* popup;
    QAction* deleteOne;
    QAction* deleteAll;
    QMenu* sub;
    QAction* owned;

    Window() {
        form->setWindowTitle(QStringLiteral("후원하기"));
        auto* layout = new QVBoxLayout(form.get());
        home = new QPushButton(QStringLiteral("처음화면"), form.get());
        formatLabel = new QLabel(QStringLiteral("저장형식 :"), form.get());
        width = new QCheckBox(QStringLiteral("너비(px)"), form.get());
        beside = new QRadioButton(QStringLiteral("원본 파일 폴더"), form.get());
        group = new QGroupBox(QStringLiteral("저장경로"), form.get());
        quality = new QLabel(QStringLiteral("품질조정 :"), group);
        jpg = new QPushButton(QStringLiteral("JPG"), form.get());
        panel = new QLabel(form.get());
        panel->setObjectName(QStringLiteral("PnlTop"));
        edit = new QLineEdit(QStringLiteral("Home"), form.get());
        combo = new QComboBox(form.get());
        combo->addItems({QStringLiteral("JPG"), QStringLiteral("준비"), QStringLiteral("성공")});
        combo->setCurrentIndex(1);
        list = new QTreeWidget(form.get());
        list->setHeaderLabels({QStringLiteral("파일이름"), QStringLiteral("타입"), QStringLiteral("상태")});
        for (const char* name : {"a.png", "b.png"})
            list->addTopLevelItem(new QTreeWidgetItem({QString::fromUtf8(name), QStringLiteral("PNG")}));
        list->setCurrentItem(list->topLevelItem(1));
        view = new QTreeView(form.get());
        model = new QStandardItemModel(0, 2, view);
        model->setHorizontalHeaderLabels({QStringLiteral("상태"), QStringLiteral("JPG")});
        view->setModel(model);
        for (QWidget* w : std::initializer_list<QWidget*>{home, formatLabel, width, beside, group, jpg, panel,
                                                          edit, combo, list, view})
            layout->addWidget(w);
        popup = new QMenu(form.get());
        deleteOne = popup->addAction(QStringLiteral("선택된 목록 삭제"));
        deleteAll = popup->addAction(QStringLiteral("모든 목록 삭제"));
        popup->addSeparator();
        sub = popup->addMenu(QStringLiteral("변환"));
        sub->addAction(QStringLiteral("JPG"));
        sub->addAction(QStringLiteral("성공"));
        owned = new QAction(QStringLiteral("실패"), form.get());
    }
};

struct WindowCase {
    const char* language;
    const char* caption;
    QStringList texts;    // home, format, width, beside, group, quality
    QStringList columns;  // the file list's three columns
    QStringList menu;     // the two entries, the submenu, its second entry
    QStringList combo;
    const char* owned;
};
void PrintTo(const WindowCase& c, std::ostream* os) { *os << c.language; }

class WindowWalk : public ::testing::TestWithParam<WindowCase> {
protected:
    void SetUp() override { LoadTranslateResource(); }
};

TEST_P(WindowWalk, TranslatesEverythingTheWindowOwns) {
    const WindowCase& c = GetParam();
    Window w;
    QSignalSpy comboChanged(w.combo, &QComboBox::currentIndexChanged);
    // Twice: by the content's invariant a translated text translates to itself.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        TranslateComponent(w.form.get(), QString::fromUtf8(c.language));
        EXPECT_EQ(CurrentLanguage(), c.language);
        EXPECT_EQ(w.form->windowTitle(), QString::fromUtf8(c.caption));
        EXPECT_EQ(QStringList({w.home->text(), w.formatLabel->text(), w.width->text(), w.beside->text(),
                               w.group->title(), w.quality->text()}),
                  c.texts);
        QTreeWidgetItem* header = w.list->headerItem();
        EXPECT_EQ(QStringList({header->text(0), header->text(1), header->text(2)}), c.columns);
        EXPECT_EQ(w.list->currentItem(), w.list->topLevelItem(1));
        EXPECT_EQ(w.model->horizontalHeaderItem(0)->text(), c.columns[2]);
        EXPECT_EQ(w.model->horizontalHeaderItem(1)->text(), QStringLiteral("JPG"));
        EXPECT_EQ(QStringList({w.deleteOne->text(), w.deleteAll->text(), w.sub->title(),
                               w.sub->actions().at(1)->text()}),
                  c.menu);
        EXPECT_EQ(w.sub->actions().at(0)->text(), QStringLiteral("JPG"));
        EXPECT_EQ(w.popup->title(), QString());
        EXPECT_EQ(QStringList({w.combo->itemText(0), w.combo->itemText(1), w.combo->itemText(2)}), c.combo);
        EXPECT_EQ(w.combo->currentIndex(), 1);
        EXPECT_EQ(w.owned->text(), QString::fromUtf8(c.owned));
        // What the catalogue does not carry, and what the user typed, stay exactly as they are.
        EXPECT_EQ(w.jpg->text(), QStringLiteral("JPG"));
        EXPECT_EQ(w.panel->text(), QString());
        EXPECT_EQ(w.edit->text(), QStringLiteral("Home"));
    }
    EXPECT_EQ(comboChanged.count(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Languages, WindowWalk,
    ::testing::Values(
        WindowCase{"ja",
                   "Donate",
                   {"ホーム", "フォーマット", "幅(px)", "元のファイルフォルダ", "保存パス", "品質調整"},
                   {"ファイル名", "タイプ", "状態"},
                   {"削除", "すべて削除", "変換", "成功"},
                   {"JPG", "準備完了", "成功"},
                   "失敗"},
        WindowCase{
            "fr",
            "Donate",
            {"Accueil", "Format", "Larg(px)", "Dossier de Fichier Original", "Chemin de sortie", "Qualité"},
            {"Nom du fichier", "Type", "Statut"},
            {"Supprimer", "Tout supprimer", "Convertir", "Succès"},
            {"JPG", "Prêt", "Succès"},
            "Échec"},
        // Korean is the one language whose window title is looked up in itself.
        WindowCase{"ko",
                   "후원하기",
                   {"처음화면", "저장형식 :", "너비(px)", "원본 파일 폴더", "저장경로", "품질조정 :"},
                   {"파일이름", "타입", "상태"},
                   {"선택된 목록 삭제", "모든 목록 삭제", "변환", "성공"},
                   {"JPG", "준비", "성공"},
                   "실패"},
        WindowCase{"de",
                   "Donate",
                   {"Home", "Format", "Width(px)", "Original File Folder", "Output Path", "Quality"},
                   {"FileName", "Type", "Status"},
                   {"Delete", "Delete All", "Convert", "Success"},
                   {"JPG", "Ready", "Success"},
                   "Fail"}),
    [](const auto& test) { return std::string(test.param.language); });

// Any language's text serves as a key, so a translated window can be translated again.
TEST(WindowWalkSwitch, TranslatesATranslatedWindowBack) {
    LoadTranslateResource();
    Window w;
    TranslateComponent(w.form.get(), QStringLiteral("fr"));
    EXPECT_EQ(w.home->text(), QStringLiteral("Accueil"));
    TranslateComponent(w.form.get(), QStringLiteral("ru"));
    EXPECT_EQ(w.home->text(), QStringLiteral("Главная"));
    EXPECT_EQ(w.form->windowTitle(), QStringLiteral("Donate"));
    TranslateComponent(w.form.get(), QStringLiteral("ko"));
    EXPECT_EQ(w.home->text(), QStringLiteral("처음화면"));
    EXPECT_EQ(w.form->windowTitle(), QStringLiteral("후원하기"));
}

TEST(WindowWalkSwitch, EmptyLanguageKeepsTheCurrentOne) {
    LoadTranslateResource();
    SetCurrentLanguage("it");
    Window w;
    TranslateComponent(w.form.get());
    EXPECT_EQ(CurrentLanguage(), "it");
    EXPECT_EQ(w.home->text(), QStringLiteral("Home"));
    EXPECT_EQ(w.list->headerItem()->text(0), QStringLiteral("Nome file"));
}

TEST(WindowWalkSwitch, NullRootStillSetsTheLanguage) {
    LoadTranslateResource();
    SetCurrentLanguage("ja");
    TranslateComponent(nullptr, QStringLiteral("fr"));
    EXPECT_EQ(CurrentLanguage(), "fr");
    TranslateMenuItem(nullptr);
}

TEST(WindowWalkSwitch, ComboBoxAsRootTranslatesOnlyItsItems) {
    LoadTranslateResource();
    QComboBox box;
    box.addItems({QStringLiteral("성공"), QStringLiteral("실패")});
    box.setCurrentIndex(1);
    TranslateComponent(&box, QStringLiteral("zh"));
    EXPECT_EQ(box.itemText(0), QStringLiteral("成功"));
    EXPECT_EQ(box.itemText(1), QStringLiteral("失败"));
    EXPECT_EQ(box.currentIndex(), 1);
    EXPECT_EQ(box.currentText(), QStringLiteral("失败"));
}

// A control without a parent is a window of its own; its caption is still its caption.
TEST(WindowWalkSwitch, ParentlessControlTranslatesItsCaption) {
    LoadTranslateResource();
    QPushButton button(QStringLiteral("처음화면"));
    button.setWindowTitle(QStringLiteral("환경설정"));
    TranslateComponent(&button, QStringLiteral("ja"));
    EXPECT_EQ(button.text(), QStringLiteral("ホーム"));
    EXPECT_EQ(button.windowTitle(), QStringLiteral("Config"));
}

TEST(WindowWalkSwitch, TranslatesStringLists) {
    LoadTranslateResource();
    SetCurrentLanguage("ru");
    QStringList list = {QStringLiteral("준비"), QString(), QStringLiteral("PNG"), QStringLiteral("선택")};
    TranslateStrings(list);
    EXPECT_EQ(list, QStringList({QStringLiteral("Готово"), QString(), QStringLiteral("PNG"),
                                 QString::fromUtf8("\xD0\x9E\xD0\x9A")}));
}

}  // namespace
}  // namespace ornifex
