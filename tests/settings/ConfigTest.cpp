#include <grp.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QSettings>
#include <algorithm>
#include <climits>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>

#include "settings/Config.h"
#include "settings/ConfigStore.h"
#include "settings/SettingsKeys.h"
#include "tests/support/TempDir.h"

namespace ornifex {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::ScopedEnv;
using test::TempDir;
using test::WriteFile;

const QString kPath = QString::fromLatin1(kSettingsPath);

// A settings folder of its own, never the user's.
struct Sandbox {
    Sandbox() : env("XDG_CONFIG_HOME", dir.str()) {
        // QSettings reads the folder once per process; point it at this one explicitly.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromStdString(dir.str()));
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, QString::fromStdString(dir.str()));
    }

    std::string File() const { return dir.file("Morvane/Ornifex.conf"); }
    void Store(const std::string& text) const {
        fs::create_directories(dir.path() / "Morvane");
        WriteFile(File(), text);
    }

    TempDir dir;
    ScopedEnv env;
};

class ConfigTest : public ::testing::Test {
protected:
    std::string File() const { return box_.File(); }
    void Store(const std::string& text) { box_.Store(text); }

    // Everything under the settings folder: name, kind and bytes.
    std::string Snapshot() const {
        std::string out;
        for (const auto& entry : fs::recursive_directory_iterator(box_.dir.path())) {
            out += entry.path().string() + (entry.is_directory() ? "/\n" : "\n");
            if (entry.is_regular_file()) out += ReadFile(entry.path().string()) + "\n";
        }
        return out;
    }

    Sandbox box_;
};

void ExpectDefaults(TConfig& config) {
    EXPECT_EQ(config.Read(TSetting::Format).toString(), QStringLiteral("JPG"));
    EXPECT_EQ(config.Read(TSetting::SavePath, QStringLiteral("/d/Ornifex")).toString(),
              QStringLiteral("/d/Ornifex"));
    EXPECT_EQ(config.Read(TSetting::ResizeWidth).toBool(), false);
    EXPECT_EQ(config.Read(TSetting::Width).toInt(), 540);
    EXPECT_EQ(config.Read(TSetting::Quality).toInt(), 75);
    EXPECT_EQ(config.Read(TSetting::Save).toInt(), -1);
}

TEST_F(ConfigTest, EmptyStoreGivesDefaultsAndCreatesTheKey) {
    ASSERT_FALSE(fs::exists(File()));
    {
        TConfig config(kPath);
        ExpectDefaults(config);
    }
    EXPECT_TRUE(fs::is_regular_file(File()));
    EXPECT_EQ(ReadFile(File()), "");  // reads create no values
    TConfig again(kPath);
    ExpectDefaults(again);
}

TEST_F(ConfigTest, OrganisationFileFillsNothingIn) {
    WriteFile(box_.dir.file("Morvane.conf"), "[General]\nwidth=300\nVUID=abc\n");
    TConfig config(kPath);
    ExpectDefaults(config);
    EXPECT_EQ(config.ReadString(QStringLiteral("VUID"), QString()), QString());
}

TEST_F(ConfigTest, ValuesSurviveARestart) {
    const QString savePath = QString::fromUtf8("%USERPROFILE%\\바탕화면\\Ornifex, \"2\" = [x]");
    // One TConfig per write, as the window does.
    EXPECT_EQ(TConfig(kPath).WriteString(SettingName(TSetting::Format), QStringLiteral("PNG")),
              QStringLiteral("PNG"));
    EXPECT_EQ(TConfig(kPath).WriteString(SettingName(TSetting::SavePath), savePath), savePath);
    EXPECT_EQ(TConfig(kPath).WriteBoolean(SettingName(TSetting::ResizeWidth), true), true);
    EXPECT_EQ(TConfig(kPath).WriteInteger(SettingName(TSetting::Width), 1200), 1200);
    EXPECT_EQ(TConfig(kPath).WriteInteger(SettingName(TSetting::Quality), 40), 40);
    EXPECT_EQ(TConfig(QStringLiteral("Morvane/Ornifex"))
                  .WriteInteger(SettingName(TSetting::Save), kSaveChosenFolder),
              2);
    TConfig(kPath).WriteInteger(QStringLiteral("low"), INT_MIN);
    TConfig(kPath).WriteInteger(SettingName(TSetting::Quality), 41);  // replaces

    TConfig config(kPath);
    EXPECT_EQ(config.Read(TSetting::Format).toString(), QStringLiteral("PNG"));
    EXPECT_EQ(config.ReadString(SettingName(TSetting::SavePath), QString()), savePath);  // nothing expanded
    EXPECT_TRUE(config.ReadBoolean(SettingName(TSetting::ResizeWidth), false));
    EXPECT_EQ(config.Read(TSetting::Width).toInt(), 1200);
    EXPECT_EQ(config.Read(TSetting::Quality).toInt(), 41);
    EXPECT_EQ(config.Read(TSetting::Save).toInt(), 2);
    EXPECT_EQ(config.ReadInteger(QStringLiteral("low"), 0), INT_MIN);

    // Numbers are stored as numbers, Booleans as 0 and 1.
    const std::string text = ReadFile(File());
    EXPECT_NE(text.find("resize_w=1\n"), std::string::npos) << text;
    EXPECT_NE(text.find("width=1200\n"), std::string::npos) << text;
    EXPECT_NE(text.find("save=2\n"), std::string::npos) << text;
    TConfig(kPath).WriteBoolean(SettingName(TSetting::ResizeWidth), false);
    EXPECT_NE(ReadFile(File()).find("resize_w=0\n"), std::string::npos);
}

// A stored text and what a read of the given default makes of it.
struct StoredCase {
    const char* name;
    std::string stored;
    std::function<void(TConfig&)> check;
};
void PrintTo(const StoredCase& c, std::ostream* os) { *os << c.name; }

class StoredValues : public ConfigTest, public ::testing::WithParamInterface<StoredCase> {};

TEST_P(StoredValues, ReadAsTheirTypeOrGiveTheDefault) {
    Store("[General]\n" + GetParam().stored + "\n");
    TConfig config(kPath);
    GetParam().check(config);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StoredValues,
    ::testing::Values(
        StoredCase{"BooleanFive", "resize_w=5",
                   [](TConfig& c) { EXPECT_TRUE(c.ReadBoolean("resize_w", false)); }},
        StoredCase{"BooleanNegative", "resize_w=-1",
                   [](TConfig& c) { EXPECT_TRUE(c.ReadBoolean("resize_w", false)); }},
        StoredCase{"BooleanZero", "resize_w=0",
                   [](TConfig& c) { EXPECT_FALSE(c.ReadBoolean("resize_w", true)); }},
        StoredCase{"BooleanWord", "resize_w=true",
                   [](TConfig& c) {
                       EXPECT_FALSE(c.ReadBoolean("resize_w", false));
                       EXPECT_TRUE(c.ReadBoolean("resize_w", true));
                   }},
        StoredCase{"IntegerText", "width=abc",
                   [](TConfig& c) { EXPECT_EQ(c.ReadInteger("width", 540), 540); }},
        StoredCase{"IntegerFraction", "width=12.5",
                   [](TConfig& c) { EXPECT_EQ(c.ReadInteger("width", 540), 540); }},
        StoredCase{"IntegerTrailing", "width=75abc",
                   [](TConfig& c) { EXPECT_EQ(c.ReadInteger("width", 540), 540); }},
        StoredCase{"IntegerTooLarge", "width=2147483648",
                   [](TConfig& c) { EXPECT_EQ(c.ReadInteger("width", 540), 540); }},
        StoredCase{"IntegerHex", "width=0x10",
                   [](TConfig& c) { EXPECT_EQ(c.ReadInteger("width", 540), 540); }},
        StoredCase{"IntegerEmpty", "width=", [](TConfig& c) { EXPECT_EQ(c.ReadInteger("width", 540), 540); }},
        StoredCase{"IntegerNegative", "save=-7",
                   [](TConfig& c) { EXPECT_EQ(c.ReadInteger("save", -1), -7); }},
        StoredCase{"StringList", "savepath=a, b",
                   [](TConfig& c) { EXPECT_EQ(c.ReadString("savepath", "dflt"), QStringLiteral("dflt")); }},
        StoredCase{"StringBytes", "savepath=@ByteArray(abc)",
                   [](TConfig& c) { EXPECT_EQ(c.ReadString("savepath", "dflt"), QStringLiteral("dflt")); }},
        StoredCase{"StringEmpty",
                   "format=", [](TConfig& c) { EXPECT_EQ(c.ReadString("format", "JPG"), QString()); }},
        StoredCase{"OtherValuesUntouched", "width=abc\nquality=90",
                   [](TConfig& c) {
                       EXPECT_EQ(c.ReadInteger("width", 540), 540);
                       EXPECT_EQ(c.ReadInteger("quality", 75), 90);
                   }}),
    [](const auto& test) { return std::string(test.param.name); });

// A file that cannot be read or written, even by root: the settings path is blocked.
struct Blocker {
    const char* name;
    std::function<void(const fs::path& configHome)> make;
};
void PrintTo(const Blocker& c, std::ostream* os) { *os << c.name; }

class BlockedStore : public ConfigTest, public ::testing::WithParamInterface<Blocker> {};

TEST_P(BlockedStore, GivesDefaultsAndDropsWritesSilently) {
    GetParam().make(box_.dir.path());
    const std::string before = Snapshot();
    {
        TConfig config(kPath);
        ExpectDefaults(config);
    }
    EXPECT_EQ(TConfig(kPath).WriteInteger(SettingName(TSetting::Width), 800), 800);
    EXPECT_EQ(TConfig(kPath).WriteBoolean(SettingName(TSetting::ResizeWidth), true), true);
    EXPECT_EQ(TConfig(kPath).WriteString(SettingName(TSetting::Format), QStringLiteral("GIF")),
              QStringLiteral("GIF"));
    TConfig config(kPath);
    ExpectDefaults(config);
    EXPECT_EQ(Snapshot(), before);
}

INSTANTIATE_TEST_SUITE_P(Cases, BlockedStore,
                         ::testing::Values(Blocker{"FolderIsAFile",
                                                   [](const fs::path& home) {
                                                       WriteFile((home / "Morvane").string(), "width=300\n");
                                                   }},
                                           Blocker{"FileIsAFolder",
                                                   [](const fs::path& home) {
                                                       fs::create_directories(home / "Morvane" /
                                                                              "Ornifex.conf");
                                                       WriteFile(
                                                           (home / "Morvane" / "Ornifex.conf" / "x").string(),
                                                           "width=300\n");
                                                   }}),
                         [](const auto& test) { return std::string(test.param.name); });

// Permissions hold back everybody but root, and the suite may run as root: the body then runs in
// a child process as the unprivileged "nobody". It returns what went wrong, or "".
std::string AsOrdinaryUser(const std::function<std::string()>& body) {
    if (geteuid() != 0) return body();
    int fds[2];
    if (pipe(fds) != 0) return "pipe failed";
    const pid_t child = fork();
    if (child < 0) return "fork failed";
    if (child == 0) {
        close(fds[0]);
        std::string error = (setgroups(0, nullptr) == 0 && setgid(65534) == 0 && setuid(65534) == 0)
                                ? body()
                                : std::string("cannot become nobody");
        if (write(fds[1], error.data(), error.size()) < 0) _exit(2);
        _exit(0);
    }
    close(fds[1]);
    std::string error;
    char buffer[256];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;)
        error.append(buffer, static_cast<std::size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) error += " (child ended abnormally)";
    return error;
}

#define CHECK_EQ(actual, expected)                                                           \
    do {                                                                                     \
        if (!((actual) == (expected))) errors += std::string(#actual " != " #expected "; "); \
    } while (false)

std::string ReadOnlyFileKeepsItsValues() {
    std::string errors;
    Sandbox box;
    box.Store("[General]\nwidth=300\n");
    const std::string before = ReadFile(box.File());
    fs::permissions(box.File(), fs::perms::owner_read);
    fs::permissions(box.dir.path() / "Morvane", fs::perms::owner_read | fs::perms::owner_exec);
    CHECK_EQ(TConfig(kPath).WriteInteger(SettingName(TSetting::Width), 800), 800);
    CHECK_EQ(TConfig(kPath).WriteInteger(SettingName(TSetting::Quality), 50), 50);
    CHECK_EQ(ReadFile(box.File()), before);
    // A later TConfig of the same run neither sees nor stores the refused values.
    CHECK_EQ(TConfig(kPath).ReadInteger(SettingName(TSetting::Width), 540), 300);
    CHECK_EQ(TConfig(kPath).ReadInteger(SettingName(TSetting::Quality), 75), 75);
    fs::permissions(box.dir.path() / "Morvane", fs::perms::owner_all);
    fs::permissions(box.File(), fs::perms::owner_read | fs::perms::owner_write);
    TConfig(kPath).WriteInteger(SettingName(TSetting::Save), 1);
    TConfig config(kPath);
    CHECK_EQ(config.ReadInteger(SettingName(TSetting::Width), 540), 300);
    CHECK_EQ(config.ReadInteger(SettingName(TSetting::Quality), 75), 75);
    CHECK_EQ(config.ReadInteger(SettingName(TSetting::Save), -1), 1);
    return errors;
}

std::string UnreadableFileGivesDefaults() {
    std::string errors;
    Sandbox box;
    box.Store("[General]\nwidth=300\nformat=PNG\n");
    fs::permissions(box.File(), fs::perms::none);
    TConfig config(kPath);
    CHECK_EQ(config.ReadInteger(SettingName(TSetting::Width), 540), 540);
    CHECK_EQ(config.Read(TSetting::Format).toString(), QStringLiteral("JPG"));
    CHECK_EQ(config.WriteInteger(SettingName(TSetting::Width), 800), 800);
    CHECK_EQ(TConfig(kPath).ReadInteger(SettingName(TSetting::Width), 540), 540);
    fs::permissions(box.File(), fs::perms::owner_read);
    CHECK_EQ(ReadFile(box.File()), "[General]\nwidth=300\nformat=PNG\n");
    return errors;
}

TEST(ConfigPermissions, ReadOnlyFileKeepsItsValues) {
    EXPECT_EQ(AsOrdinaryUser(ReadOnlyFileKeepsItsValues), "");
}

TEST(ConfigPermissions, UnreadableFileGivesDefaults) {
    EXPECT_EQ(AsOrdinaryUser(UnreadableFileGivesDefaults), "");
}

TEST_F(ConfigTest, CorruptedFileGivesDefaultsAndTheNextWriteMendsIt) {
    static const char kGarbage[] =
        "\x00\x01\xFF\xFE[General\nwidth\n=5\nquality=75abc\n\xC3\x28=1\nresize_w=yes\n[\n";
    Store(std::string(kGarbage, sizeof kGarbage - 1));
    {
        TConfig config(kPath);
        ExpectDefaults(config);
    }
    TConfig(kPath).WriteInteger(SettingName(TSetting::Width), 800);
    TConfig config(kPath);
    EXPECT_EQ(config.ReadInteger(SettingName(TSetting::Width), 540), 800);
    EXPECT_EQ(config.ReadInteger(SettingName(TSetting::Quality), 75), 75);
    // The file now reads cleanly on its own.
    QSettings check(QString::fromStdString(File()), QSettings::IniFormat);
    EXPECT_EQ(check.status(), QSettings::NoError);
    EXPECT_EQ(check.value(SettingName(TSetting::Width)).toString(), QStringLiteral("800"));
}

// Each row of the table as users' files hold it: the file, the stored name, the default, a value
// and its stored text, and the range where there is one. These must never change.
struct RowCase {
    TSetting key;
    const char* file;
    QVariant absent;  // what a read of an absent value gives (savepath: the computed default given)
    QVariant sample;
    std::string storedLine;
    std::optional<TSettingRange> range;
};
void PrintTo(const RowCase& c, std::ostream* os) { *os << SettingSpec(c.key).Name; }

const QString kComputedSavePath = QStringLiteral("/d/Ornifex");
const RowCase kRows[] = {
    {TSetting::Format,
     "Morvane/Ornifex.conf",
     QStringLiteral("JPG"),
     QStringLiteral("WEBP"),
     "format=WEBP",
     {}},
    {TSetting::SavePath,
     "Morvane/Ornifex.conf",
     kComputedSavePath,
     QStringLiteral("/srv/out"),
     "savepath=/srv/out",
     {}},
    {TSetting::ResizeWidth, "Morvane/Ornifex.conf", false, true, "resize_w=1", {}},
    {TSetting::Width, "Morvane/Ornifex.conf", 540, 1200, "width=1200", {}},
    {TSetting::Quality, "Morvane/Ornifex.conf", 75, 90, "quality=90", TSettingRange{40, 100}},
    {TSetting::Jobs, "Morvane/Ornifex.conf", 0, 3, "jobs=3", TSettingRange{0, 64}},
    {TSetting::StripMetadata, "Morvane/Ornifex.conf", false, true, "strip_metadata=1", {}},
    {TSetting::LastFolder,
     "Morvane/Ornifex.conf",
     QString(),
     QStringLiteral("/srv/in"),
     "lastfolder=/srv/in",
     {}},
    {TSetting::Geometry, "Morvane/Ornifex.conf", QString(), QStringLiteral("AdnQyw"), "geometry=AdnQyw", {}},
    {TSetting::ListColumns,
     "Morvane/Ornifex.conf",
     QString(),
     QStringLiteral("120 36 60 68"),
     "list_columns=120 36 60 68",
     {}},
    {TSetting::Save, "Morvane/Ornifex.conf", -1, 2, "save=2", {}},
    {TSetting::InstallId, "Morvane.conf", QString(), QStringLiteral("0123ABCD"), "VUID=0123ABCD", {}},
    {TSetting::SizeMode,
     "Morvane/Ornifex.conf",
     QStringLiteral("width"),
     QStringLiteral("long-edge"),
     "size_mode=long-edge",
     {}},
    {TSetting::Height, "Morvane/Ornifex.conf", 540, 720, "height=720", TSettingRange{1, 100000}},
    {TSetting::LongEdge, "Morvane/Ornifex.conf", 1200, 1600, "long_edge=1600", TSettingRange{1, 100000}},
    {TSetting::Scale, "Morvane/Ornifex.conf", 50, 25, "scale=25", TSettingRange{1, 1000}},
    {TSetting::NoEnlarge, "Morvane/Ornifex.conf", false, true, "no_enlarge=1", {}},
    {TSetting::Dpi, "Morvane/Ornifex.conf", 96, 150, "dpi=150", TSettingRange{10, 384}},
    {TSetting::NamePattern,
     "Morvane/Ornifex.conf",
     QString(),
     QStringLiteral("{date} {name}"),
     "name_pattern={date} {name}",
     {}},
    {TSetting::IfExists,
     "Morvane/Ornifex.conf",
     QStringLiteral("number"),
     QStringLiteral("skip"),
     "if_exists=skip",
     {}},
    {TSetting::ReplaceOriginals, "Morvane/Ornifex.conf", false, true, "replace_originals=1", {}},
    {TSetting::KeepDate, "Morvane/Ornifex.conf", false, true, "keep_date=1", {}},
    {TSetting::KeepFolders, "Morvane/Ornifex.conf", false, true, "keep_folders=1", {}},
};

TEST(SettingTable, EveryRowIsPinned) {
    for (const TSettingSpec& spec : kSettingTable)
        EXPECT_TRUE(std::any_of(std::begin(kRows), std::end(kRows), [&](const RowCase& c) {
            return c.key == spec.Key;
        })) << spec.Name;
}

class SettingRows : public ConfigTest, public ::testing::WithParamInterface<RowCase> {
protected:
    QVariant ReadBack() {
        return TConfig(SettingSpec(GetParam().key).Place).Read(GetParam().key, kComputedSavePath);
    }
    void Write(const QVariant& value) {
        TConfig(SettingSpec(GetParam().key).Place).Write(GetParam().key, value);
    }
    std::string Text() const { return ReadFile(box_.dir.file(GetParam().file)); }
};

TEST_P(SettingRows, AbsentReadsTheDefaultAndAWriteReadsBack) {
    const RowCase& c = GetParam();
    EXPECT_EQ(ReadBack(), c.absent);
    EXPECT_EQ(ReadBack().typeId(), c.absent.typeId());
    EXPECT_EQ(Text(), "");  // reads create no values
    EXPECT_FALSE(TConfig(SettingSpec(c.key).Place).Contains(c.key));

    Write(c.sample);
    EXPECT_TRUE(TConfig(SettingSpec(c.key).Place).Contains(c.key));
    EXPECT_EQ(ReadBack(), c.sample);
    EXPECT_EQ(Text(), "[General]\n" + c.storedLine + "\n");
    // The other place's file holds none of it.
    const char* other = std::string(c.file) == "Morvane.conf" ? "Morvane/Ornifex.conf" : "Morvane.conf";
    if (fs::exists(box_.dir.file(other))) {
        EXPECT_EQ(ReadFile(box_.dir.file(other)), "");
    }
}

TEST_P(SettingRows, AStoredValueOutsideTheRangeReadsAsTheNearerEnd) {
    const RowCase& c = GetParam();
    EXPECT_EQ(SettingSpec(c.key).Range.has_value(), c.range.has_value());
    if (!c.range) {
        // No range: any number reads as stored.
        if (SettingSpec(c.key).Type != TSettingType::Integer) return;
        for (const int value : {INT_MIN, INT_MAX}) {
            Write(value);
            EXPECT_EQ(ReadBack(), value);
        }
        return;
    }
    const struct {
        int stored, read;
    } cases[] = {{c.range->Least - 1, c.range->Least},
                 {c.range->Least, c.range->Least},
                 {c.range->Most, c.range->Most},
                 {c.range->Most + 1, c.range->Most},
                 {INT_MIN, c.range->Least},
                 {INT_MAX, c.range->Most}};
    for (const auto& [stored, read] : cases) {
        Write(stored);
        // Stored as given: only the read brings it into the range.
        EXPECT_NE(Text().find(std::string(SettingSpec(c.key).Name) + "=" + std::to_string(stored) + "\n"),
                  std::string::npos);
        EXPECT_EQ(ReadBack(), read) << stored;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, SettingRows, ::testing::ValuesIn(kRows),
                         [](const auto& test) { return std::string(SettingSpec(test.param.key).Name); });

// The window state's store is the same file, read and written as the table's rows say.
TEST_F(ConfigTest, TheWindowStatesStoreReadsAndWritesTheSettingsFile) {
    TConfigStore store;
    EXPECT_EQ(store.ReadText(TSetting::Format, ""), "JPG");
    EXPECT_EQ(store.ReadText(TSetting::SavePath, "/d/Ornifex"), "/d/Ornifex");
    EXPECT_EQ(store.ReadInteger(TSetting::Save), -1);
    EXPECT_FALSE(store.ReadBoolean(TSetting::StripMetadata));
    store.WriteText(TSetting::SavePath, "/srv/ünïcode out");
    store.WriteBoolean(TSetting::ResizeWidth, true);
    store.WriteInteger(TSetting::Quality, 150);  // as typed: the read brings it into the range
    EXPECT_EQ(ReadFile(File()), "[General]\nquality=150\nresize_w=1\nsavepath=/srv/ünïcode out\n");
    EXPECT_EQ(store.ReadText(TSetting::SavePath, ""), "/srv/ünïcode out");
    EXPECT_TRUE(store.ReadBoolean(TSetting::ResizeWidth));
    EXPECT_EQ(store.ReadInteger(TSetting::Quality), 100);
}

TEST(DefaultSavePath, IsTheDesktopFolderThenOrnifex) {
    EXPECT_EQ(DefaultSavePath(QStringLiteral("/home/u/Desktop")), QStringLiteral("/home/u/Desktop/Ornifex"));
    EXPECT_EQ(DefaultSavePath(QStringLiteral("/home/u/Desktop//")),
              QStringLiteral("/home/u/Desktop/Ornifex"));
    EXPECT_EQ(DefaultSavePath(QStringLiteral("/")), QStringLiteral("/Ornifex"));
}

}  // namespace
}  // namespace ornifex
