// The presets file: every choice read back as written, each fault named with its line, a file with
// a fault never written over, and an edit made outside seen on the next look.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "presets/PresetFile.h"
#include "tests/support/TempDir.h"

namespace ornifex {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::WriteFile;

TPreset Preset(const std::string& name, const char* format) {
    TPreset preset;
    preset.Name = name;
    preset.Settings.SaveFormat = OutputFormatTyped(format);
    EXPECT_NE(preset.Settings.SaveFormat, nullptr) << format;
    return preset;
}

// One preset of each size, and names and texts that need quoting in the file.
std::vector<TPreset> Samples() {
    std::vector<TPreset> presets;
    TPreset width = Preset("mail", "jpg");
    width.Settings.UseWidth = true;
    width.Settings.Width = 1200;
    width.Settings.Quality = 82;
    width.Settings.KeepDate = true;
    width.Settings.IfExists = TNameClash::Skip;
    presets.push_back(width);
    TPreset fit = Preset("web \"thumbs\" \\ ü", "webp");
    fit.Settings.SizeMode = TSizeMode::Fit;
    fit.Settings.BoxWidth = 320;
    fit.Settings.BoxHeight = 200;
    fit.Settings.NoEnlarge = true;
    fit.Settings.StripMetadata = true;
    fit.Settings.NamePattern = "{n} {name} \"x\"";
    fit.Output = "/home/me/web \\ out";
    fit.KeepFolders = true;
    presets.push_back(fit);
    TPreset height = Preset("Tall", "png");
    height.Settings.SizeMode = TSizeMode::Height;
    height.Settings.BoxHeight = 90;
    height.Settings.Dpi = 300;
    height.Settings.ReplaceOriginals = true;
    presets.push_back(height);
    TPreset edge = Preset("edge", "tiff");
    edge.Settings.SizeMode = TSizeMode::LongEdge;
    edge.Settings.LongEdge = 2048;
    edge.Settings.IfExists = TNameClash::Replace;
    presets.push_back(edge);
    TPreset scale = Preset("half", "gif");
    scale.Settings.SizeMode = TSizeMode::Scale;
    scale.Settings.Scale = 50;
    presets.push_back(scale);
    presets.push_back(Preset("plain", "PNG"));
    return presets;
}

TEST(PresetsText, ReadsBackEveryChoiceOfEverySize) {
    const std::vector<TPreset> written = Samples();
    const TPresetList read = ParsePresets(PresetsText(written), "p.toml");
    ASSERT_EQ(read.Error, "");
    ASSERT_EQ(read.Presets.size(), written.size());
    for (const TPreset& preset : written) {
        const auto found = std::find_if(read.Presets.begin(), read.Presets.end(),
                                        [&](const TPreset& p) { return p.Name == preset.Name; });
        ASSERT_NE(found, read.Presets.end()) << preset.Name;
        EXPECT_TRUE(SameChoices(*found, preset)) << PresetsText({*found}) << "\nwas\n"
                                                 << PresetsText({preset});
        EXPECT_EQ(found->Output, preset.Output);
        EXPECT_EQ(found->Settings.NamePattern, preset.Settings.NamePattern);
    }
    // By name, for a list that reads the same each time.
    EXPECT_EQ(read.Presets.front().Name, "Tall");
}

TEST(PresetsText, AShortHandWrittenPresetTakesTheDefaults) {
    const TPresetList read =
        ParsePresets("# mine\n[mail]\nformat = \"jpeg\"\nsize = \"width\"\nwidth = 640\n", "p");
    ASSERT_EQ(read.Error, "");
    ASSERT_EQ(read.Presets.size(), 1u);
    const ConvertSettings& s = read.Presets[0].Settings;
    EXPECT_EQ(s.SaveFormat, OutputFormatTyped("JPG"));
    EXPECT_TRUE(s.UseWidth);
    EXPECT_EQ(s.Width, 640);
    EXPECT_EQ(s.Quality, 75);
    EXPECT_EQ(s.Dpi, 96);
    EXPECT_EQ(read.Presets[0].Output, "");
    EXPECT_TRUE(ParsePresets("", "p").Presets.empty());
}

TEST(PresetsText, AFaultIsNamedWithItsLine) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"[a]\nformat = \"png\"\nquality = 500\n", "p.toml:3: quality takes a whole number from 1 to 100"},
        {"[a]\nformat = \"png\"\nquality = \"high\"\n", "p.toml:3: quality takes a whole number"},
        {"[a]\nformat = \"png\"\n\n[a]\n", "p.toml:4: "},
        {"[a]\nformat = png\n", "p.toml:2: "},
        {"[a]\nformat = \"png\"\nqualty = 80\n", "p.toml:3: unknown key 'qualty' in preset 'a'"},
        {"[a]\nformat = \"html\"\n", "p.toml:2: unknown format 'html'"},
        {"\n[a]\nquality = 80\n", "p.toml:2: preset 'a' has no format"},
        {"[a]\nformat = \"png\"\nsize = \"fit\"\nwidth = 20\n",
         "p.toml:3: size \"fit\" needs width and height"},
        {"[a]\nformat = \"png\"\nsize = \"huge\"\n", "p.toml:3: size takes none, width"},
        {"[a]\nformat = \"png\"\nname = \"{nom}\"\n", "p.toml:3: "},
        {"[a]\nformat = \"png\"\noutput = \"out\"\n", "p.toml:3: output takes an absolute folder"},
        {"[a]\nformat = \"png\"\nkeep-folders = true\n",
         "p.toml:1: preset 'a': keep-folders needs an output folder"},
        {"[a]\nformat = \"png\"\nstrip-metadata = 1\n", "p.toml:3: strip-metadata takes true or false"},
        {"[\"a/b\"]\nformat = \"png\"\n", "p.toml:1: a preset's name cannot hold '/'"},
        {"quality = 80\n", "p.toml:1: 'quality' is no preset"},
    };
    for (const Case& c : cases) {
        const TPresetList read = ParsePresets(c.text, "p.toml");
        EXPECT_EQ(read.Error.rfind(c.error, 0), 0u) << c.text << "\ngave: " << read.Error;
        EXPECT_TRUE(read.Presets.empty()) << c.text;
    }
}

TEST(PresetNames, RefuseWhatAFileManagerOrACommandLineWouldMisread) {
    for (const char* good : {"mail", "Web 50 px", "写真", "a.b"})
        EXPECT_EQ(PresetNameError(good), "") << good;
    for (const char* bad : {"", "  ", ".hidden", "-f", "a/b", "50%", "a\nb", "a\tb"})
        EXPECT_NE(PresetNameError(bad), "") << bad;
    EXPECT_NE(PresetNameError(std::string(101, 'x')), "");
}

class PresetFileTest : public testing::Test {
protected:
    test::TempDir home_;
    std::string path_ = home_.file("config/Morvane/Ornifex-presets.toml");
};

TEST_F(PresetFileTest, SaveReplaceAndDelete) {
    TPresetFile file(path_);
    EXPECT_FALSE(file.Refresh() && !file.Presets().empty()) << "no file, no presets";
    EXPECT_EQ(file.Error(), "");
    ASSERT_EQ(file.Save(Samples()[0]), "");
    ASSERT_EQ(file.Save(Samples()[1]), "");
    EXPECT_EQ(file.Names(), (std::vector<std::string>{"mail", "web \"thumbs\" \\ ü"}));
    struct stat st {};
    ASSERT_EQ(::stat(path_.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    TPreset changed = Samples()[0];
    changed.Settings.Quality = 40;
    ASSERT_EQ(file.Save(changed), "");
    ASSERT_EQ(file.Presets().size(), 2u);
    EXPECT_EQ(file.Find("mail")->Settings.Quality, 40);

    // Another reader sees what was written.
    TPresetFile other(path_);
    other.Refresh();
    ASSERT_NE(other.Find("mail"), nullptr);
    EXPECT_TRUE(SameChoices(*other.Find("mail"), changed));

    ASSERT_EQ(file.Delete("mail"), "");
    EXPECT_EQ(file.Names(), (std::vector<std::string>{"web \"thumbs\" \\ ü"}));
    EXPECT_NE(file.Delete("mail"), "");
    // Nothing is left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(fs::path(path_).parent_path()), fs::directory_iterator()),
              1);
}

TEST_F(PresetFileTest, AValueNoReaderTakesIsRefusedAndNothingWritten) {
    TPresetFile file(path_);
    ASSERT_EQ(file.Save(Samples()[0]), "");
    const std::string before = ReadFile(path_);
    TPreset typed = Preset("typed", "png");
    typed.Settings.UseWidth = true;
    typed.Settings.Width = 0;  // a width box emptied in the window
    EXPECT_EQ(file.Save(typed), "width takes a whole number from 1 to 100000");
    EXPECT_EQ(ReadFile(path_), before);
    EXPECT_EQ(file.Names(), std::vector<std::string>{"mail"});
}

TEST_F(PresetFileTest, AnEditMadeOutsideIsSeenOnTheNextLook) {
    TPresetFile file(path_);
    ASSERT_EQ(file.Save(Samples()[0]), "");
    EXPECT_FALSE(file.Refresh()) << "nothing changed";
    // The same size, and likely the same time stamp: the file is still read again.
    std::string text = ReadFile(path_);
    text.replace(text.find("quality = 82"), 12, "quality = 91");
    WriteFile(path_, text);
    EXPECT_TRUE(file.Refresh());
    EXPECT_EQ(file.Find("mail")->Settings.Quality, 91);

    WriteFile(path_, text + "\n[second]\nformat = \"gif\"\n");
    EXPECT_TRUE(file.Refresh());
    EXPECT_EQ(file.Names(), (std::vector<std::string>{"mail", "second"}));
    // A save reads the file afresh: the outside edit is kept.
    ASSERT_EQ(file.Save(Preset("third", "png")), "");
    EXPECT_EQ(file.Names(), (std::vector<std::string>{"mail", "second", "third"}));
}

TEST_F(PresetFileTest, AFileWithAFaultIsReportedAndKeptByteForByte) {
    TPresetFile file(path_);
    ASSERT_EQ(file.Save(Samples()[0]), "");
    const std::string broken = ReadFile(path_) + "# my note\n[b]\nformat = \"png\"\nquality = 0\n";
    WriteFile(path_, broken);
    file.Refresh();
    EXPECT_EQ(file.Error().rfind(path_ + ":21: quality", 0), 0u) << file.Error();
    EXPECT_TRUE(file.Presets().empty());
    EXPECT_EQ(file.Save(Preset("c", "png")), file.Error());
    EXPECT_EQ(file.Delete("mail"), file.Error());
    EXPECT_EQ(ReadFile(path_), broken);
}

TEST_F(PresetFileTest, AFileThatCannotBeWrittenKeepsTheOldOne) {
    if (::geteuid() == 0) {
        // Root writes anywhere: a folder that is a file stands in for one that refuses.
        WriteFile(home_.file("config"), "x");
        EXPECT_NE(TPresetFile(path_).Save(Preset("a", "png")), "");
        return;
    }
    TPresetFile file(path_);
    ASSERT_EQ(file.Save(Preset("a", "png")), "");
    const std::string before = ReadFile(path_);
    ::chmod(fs::path(path_).parent_path().c_str(), 0500);
    EXPECT_NE(file.Save(Preset("b", "png")), "");
    ::chmod(fs::path(path_).parent_path().c_str(), 0700);
    EXPECT_EQ(ReadFile(path_), before);
}

}  // namespace
}  // namespace ornifex
