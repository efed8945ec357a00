#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <vector>

#include "engine/SpecialFolders.h"

namespace ornifex {

namespace {

std::string StripTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

// A base folder from the environment counts only when absolute, as the XDG rules say.
std::string AbsoluteEnv(const char* name) {
    const char* value = std::getenv(name);
    if (!value || value[0] != '/') return {};
    return StripTrailingSlashes(value);
}

std::string HomeFolder() {
    std::string home = AbsoluteEnv("HOME");
    if (!home.empty()) return home;
    std::vector<char> buf(16384);
    passwd pw{};
    passwd* found = nullptr;
    if (getpwuid_r(::getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found && found->pw_dir)
        return StripTrailingSlashes(found->pw_dir);
    return {};
}

bool IsFolder(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// XDG_DESKTOP_DIR from user-dirs.dirs: a line XDG_DESKTOP_DIR="$HOME/..." or an absolute path.
std::string DesktopFromUserDirs(const std::string& home) {
    std::string config = AbsoluteEnv("XDG_CONFIG_HOME");
    if (config.empty()) config = home + "/.config";
    std::ifstream in(config + "/user-dirs.dirs");
    std::string line;
    std::string result;
    const std::string key = "XDG_DESKTOP_DIR=";
    while (std::getline(in, line)) {
        std::size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line.compare(start, key.size(), key) != 0) continue;
        std::string value = line.substr(start + key.size());
        while (!value.empty() && (value.back() == ' ' || value.back() == '\t' || value.back() == '\r'))
            value.pop_back();
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        std::string unescaped;
        for (std::size_t i = 0; i < value.size(); ++i) {
            if (value[i] == '\\' && i + 1 < value.size()) ++i;
            unescaped += value[i];
        }
        if (unescaped.compare(0, 5, "$HOME") == 0 && (unescaped.size() == 5 || unescaped[5] == '/'))
            unescaped = home + unescaped.substr(5);
        if (!unescaped.empty() && unescaped[0] == '/')
            result = StripTrailingSlashes(unescaped);  // last one wins
    }
    return result;
}

}  // namespace

std::string GetSpecialFolder(int csidl) {
    const std::string home = HomeFolder();
    switch (csidl) {
        case CSIDL_DESKTOP: {
            std::string desktop = DesktopFromUserDirs(home);
            return desktop.empty() ? home + "/Desktop" : desktop;
        }
        case CSIDL_FONTS: {
            std::string list;
            for (const std::string& folder :
                 {home + "/.local/share/fonts", home + "/.fonts", std::string("/usr/local/share/fonts"),
                  std::string("/usr/share/fonts")}) {
                if (!IsFolder(folder)) continue;
                if (!list.empty()) list += ':';
                list += folder;
            }
            return list;
        }
        case CSIDL_INTERNET_CACHE: {
            std::string cache = AbsoluteEnv("XDG_CACHE_HOME");
            return cache.empty() ? home + "/.cache" : cache;
        }
        default:
            return {};
    }
}

std::string WorkFolder() {
    const std::string cache = GetSpecialFolder(CSIDL_INTERNET_CACHE);
    const std::string folder = cache + "/Ornifex";
    // The cache folder itself may be missing on a fresh account; make each missing level.
    for (std::size_t pos = 1; pos != std::string::npos;) {
        pos = folder.find('/', pos + 1);
        const std::string level = folder.substr(0, pos);
        if (::mkdir(level.c_str(), 0700) != 0 && errno != EEXIST) break;
    }
    return folder + "/";
}

std::string UserDataFolder() {
    const std::string data = AbsoluteEnv("XDG_DATA_HOME");
    return data.empty() ? HomeFolder() + "/.local/share" : data;
}

std::string UserConfigFolder() {
    const std::string config = AbsoluteEnv("XDG_CONFIG_HOME");
    return config.empty() ? HomeFolder() + "/.config" : config;
}

std::vector<std::string> SystemConfigFolders() {
    std::vector<std::string> folders;
    const char* value = std::getenv("XDG_CONFIG_DIRS");
    const std::string list = value && *value ? value : "/etc/xdg";
    for (std::size_t start = 0; start <= list.size();) {
        std::size_t end = list.find(':', start);
        if (end == std::string::npos) end = list.size();
        const std::string folder = StripTrailingSlashes(list.substr(start, end - start));
        if (!folder.empty() && folder.front() == '/') folders.push_back(folder);
        start = end + 1;
    }
    return folders;
}

}  // namespace ornifex
