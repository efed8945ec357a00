#include "tests/engine/support/Images.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <sstream>
#include <stdexcept>

#include "engine/MagickParams.h"
#include "engine/OutputFormats.h"
#include "engine/RunFolder.h"
#include "engine/Text.h"

extern char** environ;

namespace fs = std::filesystem;

namespace ornifex::test {

std::string RunProgram(const std::vector<std::string>& argv) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    std::string out;
    if (rc == 0) {
        char buffer[4096];
        for (;;) {
            const ssize_t n = read(fds[0], buffer, sizeof buffer);
            if (n > 0)
                out.append(buffer, static_cast<size_t>(n));
            else if (n == 0 || errno != EINTR)
                break;
        }
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    close(fds[0]);
    if (rc != 0) throw std::runtime_error("cannot start " + argv[0]);
    return out;
}

void MakeImage(const std::string& path, const std::vector<std::string>& args) {
    // Written under a plain name first: ImageMagick would read '%' or a "name:" in the target.
    const std::string plain = (fs::path(path).parent_path() / ".made").string();
    std::vector<std::string> argv{kImageMagick};
    argv.insert(argv.end(), args.begin(), args.end());
    const std::string ext = fs::path(path).extension().string();
    const std::string target = plain + (ext.empty() ? ".png" : ext);
    argv.push_back(target);
    const std::string printed = RunProgram(argv);
    std::error_code ec;
    fs::rename(target, path, ec);
    if (ec) throw std::runtime_error("could not make " + path + ": " + printed);
}

void MakePng(const std::string& path, int width, int height) {
    MakeImage(path, {"-size", std::to_string(width) + "x" + std::to_string(height), "gradient:red-blue"});
}

void MakeJpg(const std::string& path, int width, int height) {
    MakeImage(path, {"-size", std::to_string(width) + "x" + std::to_string(height), "gradient:yellow-green"});
}

void MakeAnimatedGif(const std::string& path, int width, int height, int frames) {
    std::vector<std::string> args{"-delay", "10", "-size",
                                  std::to_string(width) + "x" + std::to_string(height)};
    const char* colours[] = {"xc:red", "xc:green", "xc:blue", "xc:yellow"};
    for (int i = 0; i < frames; ++i) args.push_back(colours[i % 4]);
    MakeImage(path, args);
}

void MakeSvg(const std::string& path, int width, int height) {
    std::ostringstream svg;
    svg << "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << width
        << "\" height=\"" << height << "\" viewBox=\"0 0 " << width << " " << height << "\">\n<circle cx=\""
        << width / 2 << "\" cy=\"" << height / 2 << "\" r=\"" << std::min(width, height) / 3
        << "\" fill=\"#3d84dd\"/>\n</svg>\n";
    WriteFile(path, svg.str());
}

void MakePdfFromPostScript(const std::string& path, const std::string& postScript) {
    const fs::path folder = fs::path(path).parent_path();
    const std::string source = (folder / ".made.ps").string();
    const std::string target = (folder / ".made.pdf").string();
    WriteFile(source, postScript);
    const std::string printed = RunProgram({kGhostscript, "-q", "-dNOPAUSE", "-dBATCH", "-dSAFER",
                                            "-sDEVICE=pdfwrite", "-sOutputFile=" + target, source});
    fs::remove(source);
    std::error_code ec;
    fs::rename(target, path, ec);
    if (ec) throw std::runtime_error("could not make " + path + ": " + printed);
}

void MakePdf(const std::string& path, int pages, int width, int height) {
    std::ostringstream ps;
    ps << "%!PS\n<< /PageSize [" << width << " " << height << "] >> setpagedevice\n"
       << "/Helvetica findfont 20 scalefont setfont\n"
       << "1 1 " << pages << " { /n exch def 0.2 n mul 0.5 0.8 setrgbcolor 0 0 " << width << " " << height
       << " rectfill 0 0 0 setrgbcolor 10 10 moveto n 10 string cvs show showpage } for\n";
    MakePdfFromPostScript(path, ps.str());
}

std::string PdfWithPageBoxes(const std::vector<std::string>& mediaBoxes) {
    std::vector<std::string> objects{"<< /Type /Catalog /Pages 2 0 R >>", ""};
    std::string kids;
    const std::string content = "0 0 1 rg 10 10 50 50 re f";
    for (std::size_t i = 0; i < mediaBoxes.size(); ++i) {
        const std::size_t page = objects.size() + 1;
        kids += std::to_string(page) + " 0 R ";
        objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox " + mediaBoxes[i] + " /Contents " +
                          std::to_string(page + 1) + " 0 R >>");
        objects.push_back("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content +
                          "\nendstream");
    }
    objects[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(mediaBoxes.size()) + " >>";
    std::string pdf = "%PDF-1.4\n";
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        offsets.push_back(pdf.size());
        pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const std::size_t xref = pdf.size();
    pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (const std::size_t offset : offsets) {
        std::string number = std::to_string(offset);
        pdf += std::string(10 - number.size(), '0') + number + " 00000 n \n";
    }
    pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           std::to_string(xref) + "\n%%EOF\n";
    return pdf;
}

ImageProbe Probe(const std::string& path) {
    // Read under a plain name so that nothing in the name can steer identify.
    TempDir scratch;
    const std::string copy = scratch.file("probe");
    std::error_code ec;
    fs::copy_file(path, copy, ec);
    ImageProbe probe;
    if (ec) return probe;
    const std::string printed = RunProgram({kIdentify, "-format", "%m %w %h\n", copy});
    std::istringstream lines(printed);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        ImageProbe frame;
        if (!(fields >> frame.format >> frame.width >> frame.height)) return ImageProbe{};
        if (probe.frames == 0) probe = frame;
        ++probe.frames;
    }
    return probe;
}

int InChildWithoutRoot(const std::function<bool()>& check) {
    const pid_t pid = fork();
    if (pid < 0) return 2;
    if (pid == 0) {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(2);
        _exit(check() ? 0 : 1);
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 2;
}

std::vector<std::string> FolderEntries(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        names.push_back(it->path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

ConversionSandbox::ConversionSandbox() : cacheEnv_("XDG_CACHE_HOME", cache_.str()) {
    for (const char* tool : {kImageMagick, kIdentify, kGhostscript, "/usr/bin/cjpeg"})
        if (access(tool, X_OK) != 0)
            ADD_FAILURE() << tool << " is missing: run the README's set-up command to install the tools";
}

std::string ConversionSandbox::WorkFolderPath() const { return cache_.file("Ornifex"); }

void ConversionSandbox::TearDown() {
    // The run folder holds its lock and, while anything is unfinished, its journal; nothing else.
    const std::string run = RunFolder();
    std::vector<std::string> left = FolderEntries(run);
    left.erase(std::remove_if(left.begin(), left.end(),
                              [&](const std::string& name) {
                                  return name == "lock" || (name == "journal" && std::filesystem::file_size(run + name) == 0);
                              }),
               left.end());
    EXPECT_EQ(left, std::vector<std::string>{}) << "files left in the run folder";
    RemoveRunFolders();
    EXPECT_EQ(FolderEntries(WorkFolderPath()), std::vector<std::string>{}) << "files left in the work folder";
}

ConvertSettings Settings(const std::string& saveFormat) {
    ConvertSettings s;
    s.SaveFormat = saveFormat;
    return s;
}

std::vector<std::string> OutputFormatNames() {
    std::vector<std::string> names;
    for (const TOutputFormat& format : kOutputFormats) names.emplace_back(format.Name);
    return names;
}

std::string IdentifiedAs(const std::string& saveFormat) { return saveFormat == "JPG" ? "JPEG" : saveFormat; }

std::string Extension(const std::string& saveFormat) { return LowerAscii(saveFormat); }

}  // namespace ornifex::test
