#include <gtest/gtest.h>

#include "appcore/ProgramArguments.h"

namespace ornifex {
namespace {

struct CommandLineCase {
    const char* name;
    std::vector<std::string> args;
    bool autoMode;
    std::string format;  // the row's name; "" for none
    std::vector<std::string> paths;
    std::string preset = {};
    friend void PrintTo(const CommandLineCase& c, std::ostream* os) { *os << c.name; }
};

class CommandLineTest : public testing::TestWithParam<CommandLineCase> {};

TEST_P(CommandLineTest, Parses) {
    const auto& c = GetParam();
    TCommandLine line = ParseCommandLine(c.args, "/home/user/pics");
    EXPECT_EQ(line.AutoMode, c.autoMode);
    EXPECT_EQ(line.Format ? std::string(line.Format->Name) : std::string(), c.format);
    EXPECT_EQ(line.Paths, c.paths);
    EXPECT_EQ(line.Preset, c.preset);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineTest,
    testing::Values(
        CommandLineCase{"LastPathFirst",
                        {"ornifex", "/auto", "PNG", "/a/x.jpg", "/a/y.jpg"},
                        true,
                        "PNG",
                        {"/a/y.jpg", "/a/x.jpg"}},
        CommandLineCase{"OnePath", {"ornifex", "/auto", "webp", "/a/x.jpg"}, true, "WEBP", {"/a/x.jpg"}},
        CommandLineCase{"RelativeMadeAbsolute",
                        {"ornifex", "/auto", "PNG", "x.jpg", "../up/y.jpg", "/abs/z.jpg"},
                        true,
                        "PNG",
                        {"/abs/z.jpg", "/home/user/pics/../up/y.jpg", "/home/user/pics/x.jpg"}},
        CommandLineCase{
            "OnlySwitchAndFormat", {"ornifex", "/auto", "PNG"}, false, "", {"/auto", "/home/user/pics/PNG"}},
        CommandLineCase{
            "FormatInAnyCase", {"ornifex", "/auto", "tiff", "/a/x.jpg"}, true, "TIFF", {"/a/x.jpg"}},
        CommandLineCase{
            "UnknownFormatListsOnly", {"ornifex", "/auto", "HTML", "/a/x.jpg"}, false, "", {"/a/x.jpg"}},
        CommandLineCase{
            "EmptyFormatListsOnly", {"ornifex", "/auto", "", "/a/x.jpg"}, false, "", {"/a/x.jpg"}},
        CommandLineCase{"PathsWithoutSwitchAreListedInOrder",
                        {"ornifex", "x.jpg", "/a/y.png"},
                        false,
                        "",
                        {"/home/user/pics/x.jpg", "/a/y.png"}},
        CommandLineCase{"SwitchInCapitals",
                        {"ornifex", "/Auto", "PNG", "x.jpg"},
                        false,
                        "",
                        {"/Auto", "/home/user/pics/PNG", "/home/user/pics/x.jpg"}},
        CommandLineCase{"SwitchNotFirst",
                        {"ornifex", "PNG", "/auto", "x.jpg"},
                        false,
                        "",
                        {"/home/user/pics/PNG", "/auto", "/home/user/pics/x.jpg"}},
        CommandLineCase{"EmptyArgumentsNameNoPath",
                        {"ornifex", "/auto", "PNG", "", "x.jpg", ""},
                        true,
                        "PNG",
                        {"/home/user/pics/x.jpg"}},
        CommandLineCase{"NoArguments", {"ornifex"}, false, "", {}},
        CommandLineCase{"Preset",
                        {"ornifex", "/auto", "--preset", "mail size", "x.jpg", "/a/y.png"},
                        true,
                        "",
                        {"/a/y.png", "/home/user/pics/x.jpg"},
                        "mail size"},
        // Without files, or without a name, it converts nothing, as an unknown format does.
        CommandLineCase{"PresetWithoutFiles",
                        {"ornifex", "/auto", "--preset", "mail"},
                        false,
                        "",
                        {"/home/user/pics/mail"}},
        CommandLineCase{"PresetWithoutName",
                        {"ornifex", "/auto", "--preset", "", "x.jpg"},
                        false,
                        "",
                        {"/home/user/pics/x.jpg"}}),
    [](const testing::TestParamInfo<CommandLineCase>& test) { return std::string(test.param.name); });

TEST(CommandLine, CurrentFolderWithTrailingDelimiter) {
    TCommandLine line = ParseCommandLine({"ornifex", "/auto", "GIF", "a.png"}, "/");
    ASSERT_EQ(line.Paths.size(), 1u);
    EXPECT_EQ(line.Paths[0], "/a.png");
}

// The options count only alone: a file the file manager passes with them, or a file of that name,
// is a file.
TEST(CommandLine, OptionsOnlyAlone) {
    using Args = std::vector<std::string>;
    EXPECT_EQ(ProgramTask({"ornifex", "--install-file-manager-actions"}),
              TProgramTask::InstallFileManagerActions);
    EXPECT_EQ(ProgramTask({"ornifex", "--remove-file-manager-actions"}),
              TProgramTask::RemoveFileManagerActions);
    EXPECT_EQ(ProgramTask({"ornifex", "--help"}), TProgramTask::Help);
    EXPECT_EQ(ProgramTask({"ornifex", "-h"}), TProgramTask::Help);
    EXPECT_EQ(ProgramTask({"ornifex", "--version"}), TProgramTask::Version);
    for (const Args& args :
         {Args{"ornifex"}, Args{"ornifex", "--install-file-manager-actions", "x.jpg"},
          Args{"ornifex", "/auto", "PNG", "--remove-file-manager-actions"},
          Args{"ornifex", "--Install-File-Manager-Actions"}, Args{"ornifex", "x.jpg"},
          Args{"ornifex", "x.jpg", "--help"}, Args{"ornifex", "/auto", "PNG", "--version"}})
        EXPECT_EQ(ProgramTask(args), TProgramTask::Window) << args.back();
}

}  // namespace
}  // namespace ornifex
