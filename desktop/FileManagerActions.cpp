#include "desktop/FileManagerActions.h"

#include "engine/OutputFormats.h"
#include "engine/OutputSupport.h"
#include "engine/Text.h"
#include "i18n/Catalogue.h"
#include "i18n/CatalogueKeys.h"

namespace ornifex {

namespace {

constexpr const char* kSubmenuKey = "Ornifex 로 변환";
constexpr const char* kTooltipKey = "Ornifex 로 선택한 파일을 %s 파일로 변환합니다";

// key=English, then key[tag]=each translation; a translation the catalogue lacks is left out, so
// the English one shows.
template <typename Text>
std::string Localised(const std::string& key, Text text) {
    const std::string english = text("en");
    std::string lines = key + "=" + english + "\n";
    for (const TActionLanguage& language : ActionLanguages()) {
        const std::string translated = text(language.catalogue);
        if (translated != english) lines += key + "[" + language.tag + "]=" + translated + "\n";
    }
    return lines;
}

std::string ActionId(const std::string& format) { return "ornifex-convert-to-" + LowerAscii(format); }

}  // namespace

const std::vector<TActionLanguage>& ActionLanguages() {
    static const std::vector<TActionLanguage> languages{{"ko", "ko"}, {"ja", "ja"}, {"zh_CN", "zh"},
                                                        {"ru", "ru"}, {"it", "it"}, {"fr", "fr"}};
    return languages;
}

std::string ConvertToName(const std::string& format, const std::string& language) {
    return FillPlaceholder(TranslateText(keys::kConvertTo, language), format);
}

std::string SubmenuName(const std::string& language) { return TranslateText(kSubmenuKey, language); }

std::string ConvertToTooltip(const std::string& format, const std::string& language) {
    return FillPlaceholder(TranslateText(kTooltipKey, language), format);
}

std::string ExecWord(const std::string& program) {
    if (program.find_first_of(" \t\n\"'\\><~|&;$*?#()`%") == std::string::npos) return program;
    // The quotes' own escapes, then the line's: a backslash is written twice, a newline as \n
    // and a field code's % doubled.
    std::string word = "\"";
    for (const char c : program) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') word += "\\\\";
        if (c == '\\')
            word += "\\\\";
        else if (c == '\n')
            word += "\\n";
        else if (c == '%')
            word += "%%";
        else
            word += c;
    }
    return word + "\"";
}

std::string AutoCommand(const std::string& program, const std::string& format) {
    return ExecWord(program) + " /auto " + format + " %F";
}

TActionFile ProgramDesktopEntry(const std::string& main, const std::string& program) {
    std::string text = main;
    const std::string field = kProgramField;
    for (std::size_t at = text.find(field); at != std::string::npos; at = text.find(field, at)) {
        const std::string word = ExecWord(program);
        text.replace(at, field.size(), word);
        at += word.size();
    }
    if (!text.empty() && text.back() != '\n') text += '\n';
    text += "Actions=";
    for (const TOutputFormat* format : WritableOutputFormats())
        text += "Convert" + std::string(format->Name) + ";";
    text += "\n";
    for (const TOutputFormat* format : WritableOutputFormats()) {
        const std::string name(format->Name);
        text += "\n[Desktop Action Convert" + name + "]\n";
        text += Localised("Name", [&](const char* lang) { return ConvertToName(name, lang); });
        text += "Exec=" + AutoCommand(program, name) + "\n";
    }
    return {"ornifex.desktop", text};
}

TActionFile DolphinServiceMenu(const std::string& program) {
    std::string actions;
    for (const TOutputFormat* format : WritableOutputFormats())
        actions += "Convert" + std::string(format->Name) + ";";
    std::string text = "[Desktop Entry]\nType=Service\nX-KDE-ServiceTypes=KonqPopupMenu/Plugin\n";
    text += std::string("MimeType=") + kActionMimeTypes + "\n";
    text += "Actions=" + actions + "\n";
    text += Localised("X-KDE-Submenu", [](const char* lang) { return SubmenuName(lang); });
    text += "Icon=ornifex\n";
    for (const TOutputFormat* format : WritableOutputFormats()) {
        const std::string name(format->Name);
        text += "\n[Desktop Action Convert" + name + "]\n";
        text += Localised("Name", [&](const char* lang) { return ConvertToName(name, lang); });
        text += "Icon=ornifex\n";
        text += "Exec=" + AutoCommand(program, name) + "\n";
    }
    return {"ornifex-convert.desktop", text};
}

std::vector<TActionFile> FileManagerActionFiles(const std::string& program) {
    std::vector<TActionFile> files;
    for (const TOutputFormat* format : WritableOutputFormats()) {
        const std::string name(format->Name);
        std::string text = "[Desktop Entry]\nType=Action\n";
        text += Localised("Name", [&](const char* lang) { return ConvertToName(name, lang); });
        // pcmanfm labels an entry with its tooltip, so the two say the same.
        text += Localised("Tooltip", [&](const char* lang) { return ConvertToName(name, lang); });
        text += "Icon=ornifex\nProfiles=files;\n";
        text += "\n[X-Action-Profile files]\n";
        text += std::string("MimeTypes=") + kActionMimeTypes + "\n";
        text += "SelectionCount=>0\n";
        text += "Exec=" + AutoCommand(program, name) + "\n";
        files.push_back({ActionId(name) + ".desktop", text});
    }
    return files;
}

std::vector<TActionFile> NemoActionFiles(const std::string& program) {
    std::vector<TActionFile> files;
    for (const TOutputFormat* format : WritableOutputFormats()) {
        const std::string name(format->Name);
        std::string text = "[Nemo Action]\nActive=true\n";
        text += Localised("Name", [&](const char* lang) { return ConvertToName(name, lang); });
        text += Localised("Comment", [&](const char* lang) { return ConvertToTooltip(name, lang); });
        text += "Exec=" + AutoCommand(program, name) + "\n";
        text += "Icon-Name=ornifex\n";
        text += "Selection=notnone\n";
        text += std::string("Mimetypes=") + kActionMimeTypes + "\n";
        files.push_back({ActionId(name) + ".nemo_action", text});
    }
    return files;
}

std::string ShellWord(const std::string& program) {
    std::string word = "'";
    for (char c : program) {
        if (c == '\'')
            word += "'\\''";
        else
            word += c;
    }
    return word + "'";
}

}  // namespace ornifex
