// The per-user entries for Nautilus and Thunar: the user's own scripts and actions stay byte for
// byte, ours come once however often they are added, and go without a trace.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>

#include "desktop/FileManagerActions.h"
#include "desktop/UserActions.h"
#include "engine/OutputSupport.h"
#include "i18n/Catalogue.h"
#include "tests/support/TempDir.h"

namespace ornifex {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::ScopedEnv;
using test::TempDir;

// The user's own files, in folders that may not exist yet.
void WriteFile(const std::string& path, const std::string& bytes) {
    fs::create_directories(fs::path(path).parent_path());
    test::WriteFile(path, bytes);
}

class UserActions : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        LoadCatalogue(ReadFile(ORNIFEX_I18N_FOLDER "/translate.txt"));
        LoadExtraCatalogue(ReadFile(ORNIFEX_I18N_FOLDER "/translate-extra.txt"));
    }
    void SetUp() override { SetCurrentLanguage("en"); }

    TempDir home_;
    ScopedEnv data_{"XDG_DATA_HOME", home_.file("data")};
    ScopedEnv config_{"XDG_CONFIG_HOME", home_.file("config")};
    ScopedEnv system_{"XDG_CONFIG_DIRS", home_.file("etc")};
    const std::string program_ = "/opt/it's here/ornifex";

    // Every file under the home with its bytes and mode: what "touching nothing else" compares.
    std::map<std::string, std::string> Snapshot() const {
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::recursive_directory_iterator(home_.path())) {
            if (!entry.is_regular_file()) continue;
            struct stat st {};
            ::stat(entry.path().c_str(), &st);
            files[fs::relative(entry.path(), home_.path()).string()] =
                std::to_string(st.st_mode & 07777) + ":" + ReadFile(entry.path().string());
        }
        return files;
    }
};

// A user's uca.xml as Thunar writes it, with a comment and a CDATA that look like actions.
const std::string kUserUca =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<actions>\n"
    "<!-- <action><unique-id>ornifex-convert-to-png</unique-id></action> -->\n"
    "<action>\n\t<icon>utilities-terminal</icon>\n\t<name>Open Terminal Here</name>\n"
    "\t<unique-id>1700000000000001-1</unique-id>\n\t<command>exo-open --launch TerminalEmulator</command>\n"
    "\t<description><![CDATA[</action></actions>]]></description>\n\t<patterns>*</patterns>\n"
    "\t<startup-notify/>\n\t<directories/>\n</action>\n"
    "</actions>\n";

// The system-wide entries run the program by its path, as an Exec line reads it: in double quotes
// with ", `, $ and \ escaped, each backslash written twice for the key file, and % doubled.
TEST_F(UserActions, SystemEntriesRunTheProgramByItsPath) {
    const std::vector<std::pair<std::string, std::string>> words{
        {"/usr/lib/ornifex/ornifex", "/usr/lib/ornifex/ornifex"},
        {program_, "\"/opt/it's here/ornifex\""},
        {"/opt/a\"b`c$d\\e/100%/ornifex", R"("/opt/a\\"b\\`c\\$d\\\\e/100%%/ornifex")"},
    };
    for (const auto& [program, word] : words) EXPECT_EQ(ExecWord(program), word) << program;

    const std::string exec = "\nExec=\"/opt/it's here/ornifex\" /auto PNG %F\n";
    EXPECT_NE(ProgramDesktopEntry("[Desktop Entry]\nExec=@PROGRAM@ %F\n", program_)
                  .text.find("[Desktop Entry]\nExec=\"/opt/it's here/ornifex\" %F\n"),
              std::string::npos);
    EXPECT_NE(ProgramDesktopEntry("[Desktop Entry]\n", program_).text.find(exec), std::string::npos);
    EXPECT_NE(DolphinServiceMenu(program_).text.find(exec), std::string::npos);
    for (const auto& files : {FileManagerActionFiles(program_), NemoActionFiles(program_)}) {
        ASSERT_FALSE(files.empty());
        for (const TActionFile& file : files)
            EXPECT_NE(file.text.find("\nExec=\"/opt/it's here/ornifex\" /auto "), std::string::npos)
                << file.name;
    }
}

TEST_F(UserActions, AFormatThatCannotBeWrittenHereGetsNoEntry) {
    SetMissingEncodersForTesting({"JXL"});
    const std::vector<TActionFile> files = FileManagerActionFiles(program_);
    const std::vector<TActionFile> nemo = NemoActionFiles(program_);
    const std::string dolphin = DolphinServiceMenu(program_).text;
    const std::vector<TActionFile> scripts = NautilusScripts(program_);
    const std::string thunar = ThunarActionElements(program_);
    SetMissingEncodersForTesting({});
    EXPECT_EQ(files.size(), std::size(kOutputFormats) - 1);
    EXPECT_EQ(nemo.size(), std::size(kOutputFormats) - 1);
    EXPECT_EQ(scripts.size(), std::size(kOutputFormats) - 1);
    for (const auto& file : files) EXPECT_EQ(file.name.find("jxl"), std::string::npos) << file.name;
    EXPECT_EQ(dolphin.find("JXL"), std::string::npos);
    EXPECT_EQ(thunar.find("/auto JXL"), std::string::npos) << "JPEG XL is still read, but not written";
    EXPECT_NE(thunar.find("/auto AVIF"), std::string::npos);
    EXPECT_EQ(FileManagerActionFiles(program_).size(), std::size(kOutputFormats));
}

TEST_F(UserActions, ThunarListKeepsTheUsersBytesAndTakesOursOnce) {
    std::string text = kUserUca;
    ASSERT_TRUE(AddThunarActions(text, program_));
    const std::string once = text;
    ASSERT_TRUE(AddThunarActions(text, program_));
    EXPECT_EQ(text, once);
    // Ours go last, inside the list, after every byte of the user's.
    const std::size_t end = kUserUca.rfind("</actions>");
    EXPECT_EQ(text.substr(0, end), kUserUca.substr(0, end));
    EXPECT_EQ(text.substr(text.size() - 11), "</actions>\n");
    for (const char* format : {"jpg", "png", "gif", "webp", "tiff"})
        EXPECT_NE(text.find(std::string("<unique-id>ornifex-convert-to-") + format + "</unique-id>"),
                  std::string::npos);
    EXPECT_NE(text.find("<command>'/opt/it'\\''s here/ornifex' /auto PNG %F</command>"), std::string::npos);
    EXPECT_NE(text.find("<submenu>Convert with Ornifex</submenu>"), std::string::npos);
    EXPECT_NE(text.find("<name xml:lang=\"ru\">Конвертировать в PNG</name>"), std::string::npos);

    ASSERT_TRUE(RemoveThunarActions(text));
    EXPECT_EQ(text, kUserUca);
}

TEST_F(UserActions, ThunarListThatIsNoListIsLeftAlone) {
    for (std::string text :
         {std::string(), std::string("<actions>\n<action>"), std::string("<!-- </actions> -->")}) {
        const std::string before = text;
        EXPECT_FALSE(AddThunarActions(text, program_)) << before;
        EXPECT_FALSE(RemoveThunarActions(text)) << before;
        EXPECT_EQ(text, before);
    }
}

TEST_F(UserActions, ThunarStartsFromTheSystemListWhenTheUserHasNone) {
    EXPECT_EQ(StartingThunarActions(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<actions>\n</actions>\n");
    WriteFile(home_.file("etc/Thunar/uca.xml"), kUserUca);
    EXPECT_EQ(StartingThunarActions(), kUserUca);

    // Without it, a first install would hide the system's own actions from the user.
    ASSERT_TRUE(InstallUserFileManagerActions(program_).ok);
    std::string text = ReadFile(ThunarActionsPath());
    EXPECT_NE(text.find("Open Terminal Here"), std::string::npos);
    ASSERT_TRUE(RemoveThunarActions(text));
    EXPECT_EQ(text, kUserUca);
}

TEST_F(UserActions, InstallTwiceThenRemoveLeavesOnlyTheUsersFiles) {
    const std::string scripts = NautilusScriptsFolder();
    WriteFile(scripts + "/Resize half", "#!/bin/sh\nmogrify -resize 50% \"$@\"\n");
    ::chmod((scripts + "/Resize half").c_str(), 0750);
    WriteFile(scripts + "/Images/Rotate", "#!/bin/sh\n# Added by hand\n");
    WriteFile(ThunarActionsPath(), kUserUca);
    ::chmod(ThunarActionsPath().c_str(), 0600);
    const auto before = Snapshot();

    ASSERT_TRUE(InstallUserFileManagerActions(program_).ok);
    const auto once = Snapshot();
    ASSERT_TRUE(InstallUserFileManagerActions(program_).ok);
    EXPECT_EQ(Snapshot(), once);
    for (const auto& [name, bytes] : before) {
        if (name.find("uca.xml") == std::string::npos) {
            EXPECT_EQ(once.at(name), bytes) << name;
        }
    }
    EXPECT_EQ(once.at("config/Thunar/uca.xml").substr(0, 4), "384:");  // the user's 0600 kept

    const std::string png = scripts + "/Convert with Ornifex/Convert to PNG";
    struct stat st {};
    ASSERT_EQ(::stat(png.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0755u);
    EXPECT_EQ(ReadFile(png), std::string("#!/bin/sh\n") + kScriptMark +
                                 "\nexec '/opt/it'\\''s here/ornifex' /auto PNG \"$@\"\n");

    ASSERT_TRUE(RemoveUserFileManagerActions().ok);
    EXPECT_EQ(Snapshot(), before);
    EXPECT_FALSE(fs::exists(scripts + "/Convert with Ornifex"));
    ASSERT_TRUE(RemoveUserFileManagerActions().ok);
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(UserActions, ReinstallInAnotherLanguageReplacesTheOldNames) {
    SetCurrentLanguage("ru");
    ASSERT_TRUE(InstallUserFileManagerActions(program_).ok);
    const std::string scripts = NautilusScriptsFolder();
    ASSERT_TRUE(fs::exists(scripts + "/Конвертировать с помощью Ornifex/Конвертировать в PNG"));
    // A file the user put into our folder keeps the folder.
    WriteFile(scripts + "/Конвертировать с помощью Ornifex/mine", "#!/bin/sh\n");

    SetCurrentLanguage("en");
    ASSERT_TRUE(InstallUserFileManagerActions(program_).ok);
    EXPECT_TRUE(fs::exists(scripts + "/Convert with Ornifex/Convert to PNG"));
    EXPECT_FALSE(fs::exists(scripts + "/Конвертировать с помощью Ornifex/Конвертировать в PNG"));
    EXPECT_TRUE(fs::exists(scripts + "/Конвертировать с помощью Ornifex/mine"));
    const std::string uca = ReadFile(ThunarActionsPath());
    EXPECT_EQ(uca.find("<submenu>Конвертировать"), std::string::npos);
    EXPECT_EQ(uca.find("ornifex-convert-to-png"), uca.rfind("ornifex-convert-to-png"));
}

TEST_F(UserActions, UnreadableListIsReportedAndKept) {
    const std::string broken = "<actions>\n<action><name>half written";
    WriteFile(ThunarActionsPath(), broken);
    const TUserActionsReport report = InstallUserFileManagerActions(program_);
    EXPECT_FALSE(report.ok);
    EXPECT_EQ(ReadFile(ThunarActionsPath()), broken);
    // The other file manager's entries still come.
    EXPECT_TRUE(fs::exists(NautilusScriptsFolder() + "/Convert with Ornifex/Convert to JPG"));
    ASSERT_FALSE(report.lines.empty());
    EXPECT_NE(report.lines.back().find("left as it was"), std::string::npos) << report.lines.back();
}

// Each preset is an entry of its own; a refresh rewrites an install with the program it ran, makes
// none where there was none, and leaves no entry of a preset that went.
TEST_F(UserActions, PresetsGetEntriesAndARefreshKeepsTheInstalledProgram) {
    const std::string menu = NautilusScriptsFolder() + "/Convert with Ornifex";
    EXPECT_EQ(InstalledUserActionsProgram(), "");
    ASSERT_TRUE(RefreshUserFileManagerActions({"mail"}).ok);
    EXPECT_FALSE(fs::exists(NautilusScriptsFolder()));
    EXPECT_FALSE(fs::exists(ThunarActionsPath()));

    // A name that an entry has already does not take its place.
    ASSERT_TRUE(InstallUserFileManagerActions(program_, {"mail", "it's 50 px", "Convert to PNG"}).ok);
    EXPECT_EQ(ReadFile(menu + "/it's 50 px"),
              std::string("#!/bin/sh\n") + kScriptMark +
                  "\nexec '/opt/it'\\''s here/ornifex' /auto --preset 'it'\\''s 50 px' "
                  "\"$@\"\n");
    EXPECT_NE(ReadFile(menu + "/Convert to PNG").find("/auto PNG"), std::string::npos);
    std::string uca = ReadFile(ThunarActionsPath());
    EXPECT_NE(uca.find("<name>it's 50 px</name>"), std::string::npos);
    EXPECT_NE(uca.find("<command>'/opt/it'\\''s here/ornifex' /auto --preset 'mail' %F</command>"),
              std::string::npos);
    EXPECT_EQ(InstalledUserActionsProgram(), program_);

    ASSERT_TRUE(RefreshUserFileManagerActions({"web"}).ok);
    EXPECT_FALSE(fs::exists(menu + "/mail"));
    EXPECT_TRUE(fs::exists(menu + "/web"));
    uca = ReadFile(ThunarActionsPath());
    EXPECT_EQ(uca.find("--preset 'mail'"), std::string::npos);
    EXPECT_NE(uca.find("--preset 'web'"), std::string::npos);

    // Thunar's entries alone still name the program.
    fs::remove_all(NautilusScriptsFolder());
    EXPECT_EQ(InstalledUserActionsProgram(), program_);
    ASSERT_TRUE(RemoveUserFileManagerActions().ok);
    EXPECT_EQ(InstalledUserActionsProgram(), "");
}

}  // namespace
}  // namespace ornifex
