#pragma once
// Path pieces and file tests shared by the conversion routes. '/' is the delimiter.
// Callable from any thread; nothing here throws.
#include <string>

namespace ornifex {

inline constexpr char kPathDelimiter = '/';

// path with a delimiter appended unless it already ends in one ("" gives the delimiter alone).
std::string WithTrailingDelimiter(std::string path);

// Everything after the last delimiter.
std::string FileNameOf(const std::string& path);

// Everything up to and including the last delimiter ("" when there is none).
std::string FolderOf(const std::string& path);

// The file name without its last extension ("archive.tar.gz" gives "archive.tar"; a name without a
// full stop stays whole).
std::string BaseNameOf(const std::string& path);

// path itself when it is absolute or empty, else currentFolder joined with it (path unchanged when
// currentFolder is empty). The tools run in their own folder, and ImageMagick reads "name:" before a
// relative name as a coder.
std::string AbsolutePath(const std::string& path, const std::string& currentFolder);
// The same against the process's current folder.
std::string AbsolutePath(const std::string& path);

// A file stands at path: anything but a folder, a symbolic link counting when its target exists.
bool FileStands(const std::string& path);

// Anything stands at path: a file, a folder or a link, dangling or not.
bool EntryStands(const std::string& path);

// Where an output of file, found in the folder root, goes to keep root's sub-folders under output:
// output/<root's name>/<file's folders below root>/ (output/<its folders>/ for the root folder "/").
std::string KeptFolder(const std::string& output, const std::string& root, const std::string& file);

// Makes folder with its missing parents unless it exists (links followed); 0, or the system's
// reason (errno) when it cannot be made.
int MakeFolder(const std::string& folder);

// A regular file (links followed) with at least one byte.
bool IsNonEmptyFile(const std::string& path);

// Removes the entry at path (a link itself, not its target) when it is not a folder; errors ignored.
void RemoveFileQuietly(const std::string& path);

}  // namespace ornifex
