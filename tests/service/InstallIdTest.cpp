// The installation identity: its layout, and that it is made once and kept under the maker's key.
#include <gtest/gtest.h>

#include <QDate>
#include <QFile>
#include <QSettings>

#include "service/InstallId.h"
#include "tests/support/TempDir.h"

namespace ornifex {
namespace {

bool AllIn(const QString& text, const QString& allowed) {
    for (const QChar c : text)
        if (!allowed.contains(c)) return false;
    return true;
}

TEST(NewInstallId, HasItsLayout) {
    const QString hex = "0123456789ABCDEF", digits = "0123456789";
    for (int i = 0; i < 200; ++i) {
        const QDate before = QDate::currentDate();
        const QString id = NewInstallId();
        const QDate after = QDate::currentDate();
        ASSERT_EQ(id.size(), 32) << id.toStdString();
        EXPECT_TRUE(AllIn(id, hex)) << id.toStdString();
        EXPECT_TRUE(AllIn(id.mid(8, 6), digits)) << id.toStdString();
        EXPECT_TRUE(AllIn(id.mid(18, 6), digits)) << id.toStdString();
        EXPECT_TRUE(AllIn(id.mid(0, 1), "01234567")) << id.toStdString();
        EXPECT_TRUE(AllIn(id.mid(24, 1), "01234567")) << id.toStdString();
        const QString date = id.mid(8, 6);
        EXPECT_TRUE(date == before.toString("yyMMdd") || date == after.toString("yyMMdd"))
            << id.toStdString();
        const int hours = id.mid(18, 2).toInt(), minutes = id.mid(20, 2).toInt(),
                  seconds = id.mid(22, 2).toInt();
        EXPECT_LT(hours, 24);
        EXPECT_LT(minutes, 60);
        EXPECT_LT(seconds, 60);
    }
    EXPECT_NE(NewInstallId(), NewInstallId());
}

class InstallIdTest : public testing::Test {
protected:
    void SetUp() override {
        // Settings paths are read once per process, so the test names its folder outright too.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           QString::fromStdString(config_.str()));
    }
    QString StoreFile() const { return QString::fromStdString(config_.file("Morvane.conf")); }

    test::TempDir config_;
    test::ScopedEnv env_{"XDG_CONFIG_HOME", config_.str()};
};

TEST_F(InstallIdTest, MadeOnceThenKept) {
    const QString first = InstallId();
    EXPECT_EQ(first.size(), 32);
    ASSERT_TRUE(QFile::exists(StoreFile()));
    EXPECT_EQ(QSettings(StoreFile(), QSettings::IniFormat).value("VUID").toString(), first);
    EXPECT_EQ(InstallId(), first);
}

TEST_F(InstallIdTest, StoredValueOfAnotherFormIsSentAsItStands) {
    QSettings(StoreFile(), QSettings::IniFormat).setValue("VUID", "written-by-someone-else");
    EXPECT_EQ(InstallId(), "written-by-someone-else");
}

TEST_F(InstallIdTest, UnwritableStoreGivesEmpty) {
    test::TempDir blocked;
    // A file where the settings folder should be: nothing can be created under it.
    test::WriteFile(blocked.file("not-a-folder"), "x");
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       QString::fromStdString(blocked.file("not-a-folder")));
    EXPECT_EQ(InstallId(), QString());
}

}  // namespace
}  // namespace ornifex
