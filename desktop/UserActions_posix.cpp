#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "desktop/UserActions.h"
#include "engine/ConversionPaths.h"
#include "engine/OutputFormats.h"
#include "engine/OutputSupport.h"
#include "engine/SpecialFolders.h"
#include "engine/Text.h"
#include "engine/WholeFile.h"

namespace ornifex {

namespace {

constexpr const char* kUniqueIdPrefix = "<unique-id>ornifex-convert-to-";

// Thunar matches a file by name and by kind together; PDF and Illustrator are neither image nor
// text, so the names carry the choice. Both cases, for cameras that write upper case.
constexpr const char* kThunarExtensions[] = {
    "jpg", "jpeg", "jpe", "jfif", "png", "gif", "webp", "tif", "tiff", "bmp", "heic", "heif", "avif",
    "psd", "svg",  "tga", "ico",  "jp2", "pcx", "xcf",  "dng", "cr2",  "cr3", "nef",  "arw",  "orf",
    "rw2", "raf",  "pdf", "ai",   "jxl", "eps", "ps",   "pbm", "pgm",  "ppm", "pam",  "pnm"};

std::string XmlText(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// The element spans of uca.xml outside comments and CDATA: where "<action>"/"<action " starts,
// where "</action>" ends, and where the last "</actions>" starts.
struct TThunarLayout {
    std::vector<std::pair<std::size_t, std::size_t>> actions;
    std::size_t listEnd = std::string::npos;
};

TThunarLayout ReadLayout(const std::string& text) {
    TThunarLayout layout;
    std::size_t open = std::string::npos;
    for (std::size_t i = 0; i < text.size();) {
        if (text.compare(i, 4, "<!--") == 0) {
            const std::size_t end = text.find("-->", i + 4);
            i = end == std::string::npos ? text.size() : end + 3;
        } else if (text.compare(i, 9, "<![CDATA[") == 0) {
            const std::size_t end = text.find("]]>", i + 9);
            i = end == std::string::npos ? text.size() : end + 3;
        } else if (text.compare(i, 8, "<action>") == 0 || text.compare(i, 8, "<action ") == 0) {
            open = i;
            i += 8;
        } else if (text.compare(i, 9, "</action>") == 0) {
            if (open != std::string::npos) layout.actions.emplace_back(open, i + 9);
            open = std::string::npos;
            i += 9;
        } else if (text.compare(i, 10, "</actions>") == 0) {
            layout.listEnd = i;
            i += 10;
        } else {
            ++i;
        }
    }
    return layout;
}

bool ReadWholeFile(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    text = bytes.str();
    return !in.bad();
}

std::string Reason(int error) { return std::strerror(error); }

bool IsOurScript(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    std::ifstream in(path, std::ios::binary);
    std::string head(256, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<std::size_t>(in.gcount()));
    return head.find(std::string("\n") + kScriptMark + "\n") != std::string::npos;
}

std::vector<std::string> EntriesOf(const std::string& folder) {
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return names;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(dir);
    return names;
}

bool IsRealFolder(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Our scripts, at the top of the scripts folder or one folder down; a folder left empty by
// that goes too. Returns how many were removed, or -1 with error set.
int RemoveOurScripts(const std::string& folder, int& error) {
    int removed = 0;
    for (const std::string& name : EntriesOf(folder)) {
        const std::string path = folder + "/" + name;
        if (IsRealFolder(path)) {
            int inside = 0;
            for (const std::string& child : EntriesOf(path)) {
                const std::string script = path + "/" + child;
                if (!IsOurScript(script)) continue;
                if (::unlink(script.c_str()) != 0)
                    error = errno;
                else
                    ++inside;
            }
            if (inside > 0 && EntriesOf(path).empty()) ::rmdir(path.c_str());
            removed += inside;
        } else if (IsOurScript(path)) {
            if (::unlink(path.c_str()) != 0)
                error = errno;
            else
                ++removed;
        }
    }
    return removed;
}

// The word a POSIX shell reads at from (single quotes and '\'' as ShellWord writes them, or a bare
// word); "" when there is none.
std::string ShellWordRead(const std::string& text, std::size_t from) {
    std::string word;
    bool quoted = false;
    for (std::size_t i = from; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            if (c == '\'')
                quoted = false;
            else
                word += c;
        } else if (c == '\'') {
            quoted = true;
        } else if (c == '\\' && i + 1 < text.size()) {
            word += text[++i];
        } else if (c == ' ' || c == '\n' || c == '\t') {
            break;
        } else {
            word += c;
        }
    }
    return word;
}

// XmlText undone, with the entities Thunar itself writes.
std::string XmlRead(const std::string& text) {
    static const std::pair<const char*, char> entities[] = {
        {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        bool replaced = false;
        for (const auto& [entity, c] : entities)
            if (text.compare(i, std::strlen(entity), entity) == 0) {
                out += c;
                i += std::strlen(entity) - 1;
                replaced = true;
                break;
            }
        if (!replaced) out += text[i];
    }
    return out;
}

void EditThunarActions(TUserActionsReport& report, const std::string* program,
                       const std::vector<std::string>& presets = {}) {
    const std::string path = ThunarActionsPath();
    std::string text;
    struct stat st {};
    const bool exists = ::stat(path.c_str(), &st) == 0;
    if (!exists && !program) {
        report.lines.push_back("Thunar: nothing of ours in " + path);
        return;
    }
    if (!exists) {
        text = StartingThunarActions();
    } else if (!ReadWholeFile(path, text)) {
        report.ok = false;
        report.lines.push_back("Thunar: cannot read " + path);
        return;
    }
    const std::string before = text;
    if (!(program ? AddThunarActions(text, *program, presets) : RemoveThunarActions(text))) {
        report.ok = false;
        report.lines.push_back("Thunar: " + path + " holds no <actions> list; left as it was");
        return;
    }
    if (text == before && exists) {
        report.lines.push_back(std::string("Thunar: ") +
                               (program ? "up to date in " : "nothing of ours in ") + path);
        return;
    }
    const std::string folder = FolderOf(path);
    int error = MakeFolder(folder);
    if (!error) error = WriteFileWhole(path, text, exists ? (st.st_mode & 07777) : 0644);
    if (error) {
        report.ok = false;
        report.lines.push_back("Thunar: cannot write " + path + " (" + Reason(error) + ")");
        return;
    }
    report.lines.push_back(std::string("Thunar: ") + (program ? "added to " : "removed from ") + path);
}

}  // namespace

std::vector<TActionFile> NautilusScripts(const std::string& program,
                                         const std::vector<std::string>& presets) {
    std::vector<TActionFile> scripts;
    const std::string submenu = SubmenuName();
    const auto script = [&](const std::string& name, const std::string& arguments) {
        const std::string file = submenu + "/" + name;
        for (const TActionFile& earlier : scripts)
            if (earlier.name == file) return;
        std::string text = "#!/bin/sh\n";
        text += std::string(kScriptMark) + "\n";
        text += "exec " + ShellWord(program) + " /auto " + arguments + " \"$@\"\n";
        scripts.push_back({file, text});
    };
    for (const TOutputFormat* row : WritableOutputFormats())
        script(ConvertToName(std::string(row->Name)), std::string(row->Name));
    for (const std::string& preset : presets) script(preset, "--preset " + ShellWord(preset));
    return scripts;
}

std::string ThunarActionElements(const std::string& program, const std::vector<std::string>& presets) {
    std::string patterns;
    for (const std::string ext : kThunarExtensions) patterns += "*." + ext + ";*." + UpperAscii(ext) + ";";
    patterns.pop_back();
    std::string text;
    for (const TOutputFormat* row : WritableOutputFormats()) {
        const std::string format(row->Name);
        text += "<action>\n\t<icon>ornifex</icon>\n";
        text += "\t<name>" + XmlText(ConvertToName(format, "en")) + "</name>\n";
        for (const TActionLanguage& language : ActionLanguages())
            text += std::string("\t<name xml:lang=\"") + language.tag + "\">" +
                    XmlText(ConvertToName(format, language.catalogue)) + "</name>\n";
        text += "\t<submenu>" + XmlText(SubmenuName()) + "</submenu>\n";
        text += "\t" + std::string(kUniqueIdPrefix) + LowerAscii(format) + "</unique-id>\n";
        text += "\t<command>" + XmlText(ShellWord(program) + " /auto " + format + " %F") + "</command>\n";
        text += "\t<description>" + XmlText(ConvertToTooltip(format, "en")) + "</description>\n";
        for (const TActionLanguage& language : ActionLanguages())
            text += std::string("\t<description xml:lang=\"") + language.tag + "\">" +
                    XmlText(ConvertToTooltip(format, language.catalogue)) + "</description>\n";
        text += "\t<patterns>" + patterns + "</patterns>\n";
        text += "\t<image-files/>\n\t<other-files/>\n</action>\n";
    }
    // A preset's name is the user's own: it stands untranslated. Its id is its bytes in hex, which
    // no format's name can be.
    static const char hex[] = "0123456789abcdef";
    for (const std::string& preset : presets) {
        std::string id;
        for (const char c : preset) {
            id += hex[static_cast<unsigned char>(c) >> 4];
            id += hex[static_cast<unsigned char>(c) & 15];
        }
        text += "<action>\n\t<icon>ornifex</icon>\n";
        text += "\t<name>" + XmlText(preset) + "</name>\n";
        text += "\t<submenu>" + XmlText(SubmenuName()) + "</submenu>\n";
        text += "\t" + std::string(kUniqueIdPrefix) + "preset-" + id + "</unique-id>\n";
        text += "\t<command>" + XmlText(ShellWord(program) + " /auto --preset " + ShellWord(preset) + " %F") +
                "</command>\n";
        text += "\t<description>" + XmlText(preset) + "</description>\n";
        text += "\t<patterns>" + patterns + "</patterns>\n";
        text += "\t<image-files/>\n\t<other-files/>\n</action>\n";
    }
    return text;
}

bool RemoveThunarActions(std::string& text) {
    const TThunarLayout layout = ReadLayout(text);
    if (layout.listEnd == std::string::npos) return false;
    // From the last, so the earlier spans keep their places.
    for (auto it = layout.actions.rbegin(); it != layout.actions.rend(); ++it) {
        const std::string element = text.substr(it->first, it->second - it->first);
        if (element.find(kUniqueIdPrefix) == std::string::npos) continue;
        const std::size_t end =
            it->second < text.size() && text[it->second] == '\n' ? it->second + 1 : it->second;
        text.erase(it->first, end - it->first);
    }
    return true;
}

bool AddThunarActions(std::string& text, const std::string& program,
                      const std::vector<std::string>& presets) {
    std::string edited = text;
    if (!RemoveThunarActions(edited)) return false;
    edited.insert(ReadLayout(edited).listEnd, ThunarActionElements(program, presets));
    text = edited;
    return true;
}

std::string StartingThunarActions() {
    for (const std::string& folder : SystemConfigFolders()) {
        std::string text;
        if (ReadWholeFile(folder + "/Thunar/uca.xml", text) && ReadLayout(text).listEnd != std::string::npos)
            return text;
    }
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<actions>\n</actions>\n";
}

std::string NautilusScriptsFolder() { return UserDataFolder() + "/nautilus/scripts"; }

std::string ThunarActionsPath() { return UserConfigFolder() + "/Thunar/uca.xml"; }

TUserActionsReport InstallUserFileManagerActions(const std::string& program,
                                                 const std::vector<std::string>& presets) {
    TUserActionsReport report;
    const std::string folder = NautilusScriptsFolder();
    int error = 0;
    RemoveOurScripts(folder, error);
    for (const TActionFile& script : NautilusScripts(program, presets)) {
        const std::string path = folder + "/" + script.name;
        if (!error) error = MakeFolder(FolderOf(path));
        if (!error) error = WriteFileWhole(path, script.text, 0755);
    }
    if (error) {
        report.ok = false;
        report.lines.push_back("Nautilus: cannot write in " + folder + " (" + Reason(error) + ")");
    } else {
        report.lines.push_back("Nautilus: added " + folder + "/" + SubmenuName() + "/");
    }
    EditThunarActions(report, &program, presets);
    return report;
}

std::string InstalledUserActionsProgram() {
    const std::string folder = NautilusScriptsFolder();
    std::vector<std::string> scripts;
    for (const std::string& name : EntriesOf(folder)) {
        const std::string path = folder + "/" + name;
        if (IsRealFolder(path))
            for (const std::string& child : EntriesOf(path)) scripts.push_back(path + "/" + child);
        else
            scripts.push_back(path);
    }
    for (const std::string& script : scripts) {
        std::string text;
        if (!IsOurScript(script) || !ReadWholeFile(script, text)) continue;
        const std::size_t exec = text.find("\nexec ");
        if (exec == std::string::npos) continue;
        if (std::string program = ShellWordRead(text, exec + 6); !program.empty()) return program;
    }
    std::string text;
    if (!ReadWholeFile(ThunarActionsPath(), text)) return {};
    for (const auto& [start, end] : ReadLayout(text).actions) {
        const std::string element = text.substr(start, end - start);
        const std::size_t command = element.find("<command>");
        if (element.find(kUniqueIdPrefix) == std::string::npos || command == std::string::npos) continue;
        const std::string line =
            XmlRead(element.substr(command + 9, element.find("</command>") - command - 9));
        if (std::string program = ShellWordRead(line, 0); !program.empty()) return program;
    }
    return {};
}

TUserActionsReport RefreshUserFileManagerActions(const std::vector<std::string>& presets) {
    const std::string program = InstalledUserActionsProgram();
    if (program.empty()) return {};
    return InstallUserFileManagerActions(program, presets);
}

TUserActionsReport RemoveUserFileManagerActions() {
    TUserActionsReport report;
    const std::string folder = NautilusScriptsFolder();
    int error = 0;
    const int removed = RemoveOurScripts(folder, error);
    if (error) {
        report.ok = false;
        report.lines.push_back("Nautilus: cannot remove from " + folder + " (" + Reason(error) + ")");
    } else {
        report.lines.push_back(removed ? "Nautilus: removed from " + folder
                                       : "Nautilus: nothing of ours in " + folder);
    }
    EditThunarActions(report, nullptr);
    return report;
}

}  // namespace ornifex
