// Build and install step: writes the desktop entry's actions and the system-wide file-manager
// entries from the output formats and the catalogue, laid out as they are installed under share/,
// each running PROGRAM (an absolute path).
// write-file-manager-actions CATALOGUE EXTRA-CATALOGUE DESKTOP-ENTRY-MAIN PROGRAM OUTPUT-FOLDER
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "desktop/FileManagerActions.h"
#include "i18n/Catalogue.h"

namespace {

std::string ReadAll(const char* path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

bool WriteAll(const std::filesystem::path& folder, const ornifex::TActionFile& file) {
    std::filesystem::create_directories(folder);
    std::ofstream out(folder / file.name, std::ios::binary | std::ios::trunc);
    out << file.text;
    return static_cast<bool>(out.flush());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 6 || argv[4][0] != '/') {
        std::fprintf(stderr,
                     "usage: %s CATALOGUE EXTRA-CATALOGUE DESKTOP-ENTRY-MAIN /PROGRAM OUTPUT-FOLDER\n",
                     argv[0]);
        return 2;
    }
    ornifex::LoadCatalogue(ReadAll(argv[1]));
    ornifex::LoadExtraCatalogue(ReadAll(argv[2]));
    if (ornifex::CatalogueLines().empty()) {
        std::fprintf(stderr, "%s: cannot read the catalogue %s\n", argv[0], argv[1]);
        return 1;
    }
    const std::string main = ReadAll(argv[3]);
    if (main.empty()) {
        std::fprintf(stderr, "%s: cannot read the desktop entry %s\n", argv[0], argv[3]);
        return 1;
    }
    const std::string program = argv[4];
    const std::filesystem::path out = argv[5];
    bool ok = WriteAll(out / "applications", ornifex::ProgramDesktopEntry(main, program));
    ok = WriteAll(out / "kio/servicemenus", ornifex::DolphinServiceMenu(program)) && ok;
    for (const ornifex::TActionFile& file : ornifex::FileManagerActionFiles(program))
        ok = WriteAll(out / "file-manager/actions", file) && ok;
    for (const ornifex::TActionFile& file : ornifex::NemoActionFiles(program))
        ok = WriteAll(out / "nemo/actions", file) && ok;
    if (!ok) std::fprintf(stderr, "%s: cannot write under %s\n", argv[0], argv[5]);
    return ok ? 0 : 1;
}
