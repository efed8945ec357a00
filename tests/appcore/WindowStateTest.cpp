// The window's values without a window: loading, each handler's change and what it stores, the
// automatic mode and the batch they make.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <variant>
#include <vector>

#include "appcore/WindowPresets.h"
#include "appcore/WindowState.h"
#include "batch/Jobs.h"
#include "engine/SizeMode.h"

namespace ornifex {
namespace {

using TValue = std::variant<int, bool, std::string>;

// The settings store as the table describes it, in memory: what was written reads back, anything
// else reads as the row's default. Every write is kept in order.
class MemoryStore : public ISettingsStore {
public:
    std::map<TSetting, TValue> stored;
    std::vector<std::pair<TSetting, TValue>> writes;

    int ReadInteger(TSetting key) override {
        const auto found = stored.find(key);
        return found != stored.end() ? std::get<int>(found->second) : SettingSpec(key).NumberDefault;
    }
    bool ReadBoolean(TSetting key) override {
        const auto found = stored.find(key);
        return found != stored.end() ? std::get<bool>(found->second) : SettingSpec(key).NumberDefault != 0;
    }
    std::string ReadText(TSetting key, const std::string& fallback) override {
        const auto found = stored.find(key);
        if (found != stored.end()) return std::get<std::string>(found->second);
        return SettingSpec(key).TextDefault ? SettingSpec(key).TextDefault : fallback;
    }
    void WriteInteger(TSetting key, int value) override { Write(key, value); }
    void WriteBoolean(TSetting key, bool value) override { Write(key, value); }
    void WriteText(TSetting key, const std::string& value) override { Write(key, value); }

private:
    void Write(TSetting key, TValue value) {
        stored[key] = value;
        writes.emplace_back(key, std::move(value));
    }
};

class WindowStateTest : public testing::Test {
protected:
    WindowStateTest() {
        state.OnChange([this](TWindowValue value) { changes.push_back(value); });
    }

    MemoryStore store;
    TWindowState state{store};
    std::vector<TWindowValue> changes;
};

TEST_F(WindowStateTest, AFirstStartShowsTheDefaultsAndWritesNothing) {
    state.Load("/home/u/Desktop/Ornifex");
    const TWindowChoices& c = state.Choices();
    EXPECT_EQ(c.Format, FindOutputFormat("JPG"));
    EXPECT_EQ(c.Place, TOutputPlace::BesideSources);
    EXPECT_EQ(c.ChosenFolder, "/home/u/Desktop/Ornifex");
    EXPECT_FALSE(c.UseWidth);
    EXPECT_EQ(c.Width, 540);
    EXPECT_EQ(c.Quality, 75);
    EXPECT_EQ(c.Jobs, 0);
    EXPECT_FALSE(c.StripMetadata);
    EXPECT_FALSE(state.AutoMode());
    EXPECT_TRUE(store.writes.empty());
    // Every value is told of, so that the widgets show them all.
    for (TWindowValue value :
         {TWindowValue::Format, TWindowValue::Place, TWindowValue::ChosenFolder, TWindowValue::UseWidth,
          TWindowValue::Width, TWindowValue::Quality, TWindowValue::Jobs, TWindowValue::StripMetadata})
        EXPECT_NE(std::find(changes.begin(), changes.end(), value), changes.end());
}

TEST_F(WindowStateTest, StoredValuesAreLoadedAndABadFormatOrPlaceReadsAsTheDefault) {
    struct Case {
        std::string format;
        int save;
        const char* shownFormat;
        TOutputPlace place;
    };
    for (const Case& c : {Case{"PNG", 2, "PNG", TOutputPlace::ChosenFolder},
                          Case{"webp", 1, "WEBP", TOutputPlace::BesideSources},
                          Case{"BMP", 0, "JPG", TOutputPlace::BesideSources},
                          Case{"", 7, "JPG", TOutputPlace::BesideSources}}) {
        SCOPED_TRACE(c.format);
        store.stored = {
            {TSetting::Format, c.format},  {TSetting::Save, c.save},       {TSetting::SavePath, "/srv/out"},
            {TSetting::ResizeWidth, true}, {TSetting::Width, 5000},        {TSetting::Quality, 90},
            {TSetting::Jobs, 3},           {TSetting::StripMetadata, true}};
        state.Load("/unused");
        const TWindowChoices& loaded = state.Choices();
        EXPECT_EQ(loaded.Format, FindOutputFormat(c.shownFormat));
        EXPECT_EQ(loaded.Place, c.place);
        EXPECT_EQ(loaded.ChosenFolder, "/srv/out");
        EXPECT_TRUE(loaded.UseWidth);
        EXPECT_EQ(loaded.Width, 5000);
        EXPECT_EQ(loaded.Quality, 90);
        EXPECT_EQ(loaded.Jobs, 3);
        EXPECT_TRUE(loaded.StripMetadata);
    }
    EXPECT_TRUE(store.writes.empty()) << "loading writes nothing back, not even a corrected value";
}

TEST_F(WindowStateTest, EachHandlerChangesItsValueStoresItAtOnceAndTellsOfIt) {
    state.Load("/d");
    struct Case {
        const char* name;
        std::function<void(TWindowState&)> handle;
        TWindowValue changed;
        TSetting stored;
        TValue value;
        std::function<bool(const TWindowChoices&)> shows;
    };
    const Case cases[] = {
        {"format", [](TWindowState& s) { s.ChooseFormat(*FindOutputFormat("TIFF")); }, TWindowValue::Format,
         TSetting::Format, std::string("TIFF"),
         [](const TWindowChoices& c) { return c.Format == FindOutputFormat("TIFF"); }},
        {"place", [](TWindowState& s) { s.ChooseOutputPlace(TOutputPlace::ChosenFolder); },
         TWindowValue::Place, TSetting::Save, kSaveChosenFolder,
         [](const TWindowChoices& c) { return c.Place == TOutputPlace::ChosenFolder; }},
        {"place back", [](TWindowState& s) { s.ChooseOutputPlace(TOutputPlace::BesideSources); },
         TWindowValue::Place, TSetting::Save, kSaveBesideSource,
         [](const TWindowChoices& c) { return c.Place == TOutputPlace::BesideSources; }},
        {"width switch", [](TWindowState& s) { s.SetUseWidth(true); }, TWindowValue::UseWidth,
         TSetting::ResizeWidth, true, [](const TWindowChoices& c) { return c.UseWidth; }},
        // Keystroke by keystroke, and outside the range while typed: stored as it reads.
        {"width", [](TWindowState& s) { s.SetWidth(8); }, TWindowValue::Width, TSetting::Width, 8,
         [](const TWindowChoices& c) { return c.Width == 8; }},
        {"quality", [](TWindowState& s) { s.SetQuality(150); }, TWindowValue::Quality, TSetting::Quality, 150,
         [](const TWindowChoices& c) { return c.Quality == 150; }},
        {"jobs", [](TWindowState& s) { s.SetJobs(2); }, TWindowValue::Jobs, TSetting::Jobs, 2,
         [](const TWindowChoices& c) { return c.Jobs == 2; }},
        {"metadata", [](TWindowState& s) { s.SetStripMetadata(true); }, TWindowValue::StripMetadata,
         TSetting::StripMetadata, true, [](const TWindowChoices& c) { return c.StripMetadata; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store.writes.clear();
        changes.clear();
        c.handle(state);
        EXPECT_TRUE(c.shows(state.Choices()));
        ASSERT_EQ(store.writes.size(), 1u);
        EXPECT_EQ(store.writes[0].first, c.stored);
        EXPECT_EQ(store.writes[0].second, c.value);
        EXPECT_EQ(changes, std::vector<TWindowValue>{c.changed});
    }
}

TEST_F(WindowStateTest, ChoosingAFolderStoresItAndChoosesItAsThePlace) {
    state.Load("/d");
    state.ChooseFolder("/srv/out");
    EXPECT_EQ(state.Choices().ChosenFolder, "/srv/out");
    EXPECT_EQ(state.Choices().Place, TOutputPlace::ChosenFolder);
    EXPECT_EQ(store.writes,
              (std::vector<std::pair<TSetting, TValue>>{{TSetting::SavePath, std::string("/srv/out")},
                                                        {TSetting::Save, kSaveChosenFolder}}));
    EXPECT_EQ(changes.back(), TWindowValue::Place);
}

TEST_F(WindowStateTest, TheBatchTakesEveryValueAndTheJobsAsANumber) {
    state.Load("/d");
    state.ChooseFormat(*FindOutputFormat("WEBP"));
    state.ChooseFolder("/srv/out");
    state.SetUseWidth(true);
    state.SetWidth(1600);
    state.SetQuality(60);
    state.SetStripMetadata(true);
    state.SetJobs(3);
    TBatchRequest request = state.BatchRequest();
    EXPECT_EQ(request.Format, FindOutputFormat("WEBP"));
    EXPECT_FALSE(request.AutoMode);
    EXPECT_TRUE(request.ToChosenFolder);
    EXPECT_EQ(request.ChosenFolder, "/srv/out");
    EXPECT_TRUE(request.Options.UseWidth);
    EXPECT_EQ(request.Options.Width, 1600);
    EXPECT_EQ(request.Options.Quality, 60);
    EXPECT_TRUE(request.Options.StripMetadata);
    EXPECT_EQ(request.Jobs, 3);
    state.SetJobs(0);
    EXPECT_EQ(state.BatchRequest().Jobs, AutomaticJobs()) << "0 is automatic";
}

TEST_F(WindowStateTest, TheOutputChoicesAreStoredAsOrnifexConvertNamesThemAndBadWordsReadAsTheDefault) {
    state.Load("/d");
    const TWindowChoices& c = state.Choices();
    EXPECT_EQ(c.Size, TSizeChoice::Width);
    EXPECT_EQ(c.Dpi, 96);
    EXPECT_EQ(c.IfExists, TNameClash::Number);
    EXPECT_TRUE(store.writes.empty());
    struct Case {
        std::function<void(TWindowState&)> handle;
        TSetting stored;
        TValue value;
        TWindowValue changed;
    };
    const Case cases[] = {
        {[](TWindowState& s) { s.SetSizeMode(TSizeChoice::LongEdge); }, TSetting::SizeMode,
         std::string("long-edge"), TWindowValue::SizeMode},
        {[](TWindowState& s) { s.SetIfExists(TNameClash::Replace); }, TSetting::IfExists,
         std::string("replace"), TWindowValue::IfExists},
        {[](TWindowState& s) { s.SetNamePattern("{n} {name}"); }, TSetting::NamePattern,
         std::string("{n} {name}"), TWindowValue::NamePattern},
        {[](TWindowState& s) { s.SetHeight(0); }, TSetting::Height, 0, TWindowValue::Height},
        {[](TWindowState& s) { s.SetKeepFolders(true); }, TSetting::KeepFolders, true,
         TWindowValue::KeepFolders},
    };
    for (const Case& one : cases) {
        store.writes.clear();
        changes.clear();
        one.handle(state);
        ASSERT_EQ(store.writes.size(), 1u);
        EXPECT_EQ(store.writes[0], std::make_pair(one.stored, one.value));
        EXPECT_EQ(changes, std::vector<TWindowValue>{one.changed});
    }
    // A word the table does not know, from a hand-edited file, is the usual behaviour.
    store.stored[TSetting::SizeMode] = std::string("huge");
    store.stored[TSetting::IfExists] = std::string("overwrite");
    state.Load("/d");
    EXPECT_EQ(state.Choices().Size, TSizeChoice::Width);
    EXPECT_EQ(state.Choices().IfExists, TNameClash::Number);
}

TEST_F(WindowStateTest, EachSizeModeSizesOnlyWhileTheSwitchIsOnAndPartlyTypedNumbersStayInRange) {
    state.Load("/d");
    state.SetWidth(800);
    state.SetHeight(600);
    state.SetLongEdge(0);  // a box emptied while typing
    state.SetScale(5000);
    struct Case {
        TSizeChoice mode;
        bool useWidth;
        TSizeMode sizeMode;
        int boxWidth, boxHeight, longEdge, scale;
    };
    for (const Case& c : {Case{TSizeChoice::Width, true, TSizeMode::None, 0, 0, 0, 0},
                          Case{TSizeChoice::Height, false, TSizeMode::Height, 0, 600, 0, 0},
                          Case{TSizeChoice::Fit, false, TSizeMode::Fit, 800, 600, 0, 0},
                          Case{TSizeChoice::LongEdge, false, TSizeMode::LongEdge, 0, 0, 1, 0},
                          Case{TSizeChoice::Scale, false, TSizeMode::Scale, 0, 0, 0, 1000}}) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        state.SetSizeMode(c.mode);
        state.SetUseWidth(false);
        EXPECT_FALSE(ResizesOutput(state.BatchRequest().Options)) << "the switch is off";
        state.SetUseWidth(true);
        const ConvertSettings o = state.BatchRequest().Options;
        EXPECT_EQ(o.UseWidth, c.useWidth);
        EXPECT_EQ(o.SizeMode, c.sizeMode);
        EXPECT_EQ(o.BoxWidth, c.boxWidth);
        EXPECT_EQ(o.BoxHeight, c.boxHeight);
        EXPECT_EQ(o.LongEdge, c.longEdge);
        EXPECT_EQ(o.Scale, c.scale);
    }
    state.SetNoEnlarge(true);
    state.SetDpi(3);
    state.SetNamePattern("{date}");
    state.SetIfExists(TNameClash::Skip);
    state.SetReplaceOriginals(true);
    state.SetKeepDate(true);
    state.SetKeepFolders(true);
    const TBatchRequest request = state.BatchRequest();
    EXPECT_TRUE(request.Options.NoEnlarge);
    EXPECT_EQ(request.Options.Dpi, 10);
    EXPECT_EQ(request.Options.NamePattern, "{date}");
    EXPECT_EQ(request.Options.IfExists, TNameClash::Skip);
    EXPECT_TRUE(request.Options.ReplaceOriginals);
    EXPECT_TRUE(request.Options.KeepDate);
    EXPECT_TRUE(request.KeepFolders);
}

TEST_F(WindowStateTest, TheAutomaticModesFormatIsForThisRunOnly) {
    store.stored[TSetting::Format] = std::string("PNG");
    state.Load("/d");
    changes.clear();
    state.StartAutomatic(*FindOutputFormat("GIF"));
    EXPECT_TRUE(state.AutoMode());
    EXPECT_EQ(state.Choices().Format, FindOutputFormat("GIF"));
    EXPECT_TRUE(store.writes.empty()) << "the stored format stays";
    EXPECT_EQ(changes, (std::vector<TWindowValue>{TWindowValue::Format, TWindowValue::AutoMode}));
    const TBatchRequest request = state.BatchRequest();
    EXPECT_TRUE(request.AutoMode);
    EXPECT_EQ(request.Format, FindOutputFormat("GIF"));
}

// A preset fills what the window shows, and the window's values make the same preset back.
TEST_F(WindowStateTest, APresetFillsTheValuesAndStoresThem) {
    state.Load("/d");
    TPreset preset;
    preset.Name = "mail";
    preset.Settings.SaveFormat = FindOutputFormat("WEBP");
    preset.Settings.Quality = 55;
    preset.Settings.UseWidth = true;
    preset.Settings.Width = 800;
    preset.Settings.StripMetadata = true;
    preset.Settings.KeepDate = true;
    preset.Output = "/out";
    store.writes.clear();
    state.ChoosePreset(preset);
    const TWindowChoices& c = state.Choices();
    EXPECT_EQ(c.Format, FindOutputFormat("WEBP"));
    EXPECT_EQ(c.Place, TOutputPlace::ChosenFolder);
    EXPECT_EQ(c.ChosenFolder, "/out");
    EXPECT_TRUE(c.UseWidth);
    EXPECT_EQ(c.Width, 800);
    EXPECT_EQ(c.Quality, 55);
    EXPECT_TRUE(c.StripMetadata);
    EXPECT_EQ(store.stored[TSetting::Quality], TValue(55));
    EXPECT_EQ(store.stored[TSetting::Format], TValue(std::string("WEBP")));
    EXPECT_TRUE(SameChoices(PresetOfWindow(c, preset), preset));

    // Beside the sources keeps the folder chosen before for next time.
    preset.Output.clear();
    state.ChoosePreset(preset);
    EXPECT_EQ(state.Choices().Place, TOutputPlace::BesideSources);
    EXPECT_EQ(state.Choices().ChosenFolder, "/out");
    state.SetQuality(56);
    EXPECT_FALSE(SameChoices(PresetOfWindow(state.Choices(), preset), preset));
}

// Every size mode and every name choice a preset holds comes back from the page unchanged.
TEST_F(WindowStateTest, EachSizeModeAndNameChoiceOfAPresetComesBackFromThePage) {
    state.Load("/d");
    struct TCase {
        TSizeMode mode;
        int boxWidth, boxHeight, longEdge, scale;
        bool useWidth;
    };
    const TCase cases[] = {
        {TSizeMode::None, 0, 0, 0, 0, true},     {TSizeMode::Height, 0, 480, 0, 0, false},
        {TSizeMode::Fit, 640, 480, 0, 0, false}, {TSizeMode::LongEdge, 0, 0, 1600, 0, false},
        {TSizeMode::Scale, 0, 0, 0, 25, false},  {TSizeMode::None, 0, 0, 0, 0, false},
    };
    for (const TCase& c : cases) {
        TPreset preset;
        preset.Settings.UseWidth = c.useWidth;
        preset.Settings.Width = 700;
        preset.Settings.SizeMode = c.mode;
        preset.Settings.BoxWidth = c.boxWidth;
        preset.Settings.BoxHeight = c.boxHeight;
        preset.Settings.LongEdge = c.longEdge;
        preset.Settings.Scale = c.scale;
        preset.Settings.NoEnlarge = true;
        preset.Settings.Dpi = 150;
        preset.Settings.NamePattern = "{n}-{name}";
        preset.Settings.IfExists = TNameClash::Skip;
        preset.Settings.ReplaceOriginals = true;
        state.ChoosePreset(preset);
        EXPECT_TRUE(SameChoices(PresetOfWindow(state.Choices(), preset), preset))
            << "size mode " << static_cast<int>(c.mode) << ", width " << c.useWidth;
    }
    TPreset toFolder;
    toFolder.Output = "/out";
    toFolder.KeepFolders = true;
    state.ChoosePreset(toFolder);
    EXPECT_TRUE(state.Choices().KeepFolders);
    EXPECT_TRUE(SameChoices(PresetOfWindow(state.Choices(), toFolder), toFolder));
}

TEST_F(WindowStateTest, TheAutomaticModesPresetIsForThisRunOnlyWithItsFolder) {
    state.Load("/d");
    store.writes.clear();
    TPreset preset;
    preset.Settings.SaveFormat = FindOutputFormat("PNG");
    preset.Settings.SizeMode = TSizeMode::LongEdge;
    preset.Settings.LongEdge = 300;
    preset.Settings.NamePattern = "{name}-s";
    preset.Output = "/web";
    state.StartAutomatic(preset);
    EXPECT_TRUE(store.writes.empty());
    const TBatchRequest request = state.BatchRequest();
    EXPECT_TRUE(request.AutoMode);
    EXPECT_EQ(request.Format, FindOutputFormat("PNG"));
    EXPECT_EQ(request.Options.SizeMode, TSizeMode::LongEdge);
    EXPECT_EQ(request.Options.NamePattern, "{name}-s");
    EXPECT_TRUE(request.ToChosenFolder && request.FolderInAutoMode);
    EXPECT_EQ(request.ChosenFolder, "/web");
}

}  // namespace
}  // namespace ornifex
