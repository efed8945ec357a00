#include "tests/support/Images.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include "tests/support/TempDir.h"

extern char** environ;

namespace fs = std::filesystem;

namespace ornifex::test {

namespace {

// A name in path's folder that no other maker, thread or process, picks at the same time; plain,
// so that nothing in it steers the tool, and ending in extension, which tells it the format.
std::string PlainNameBeside(const std::string& path, const std::string& extension) {
    static std::atomic<unsigned> made{0};
    const std::string name = ".made-" + std::to_string(::getpid()) + "-" + std::to_string(made++) + extension;
    return (fs::path(path).parent_path() / name).string();
}

// Puts what a tool wrote under a plain name where it belongs; throws when the tool wrote nothing.
void MoveIntoPlace(const std::string& made, const std::string& path, const ProgramRun& run) {
    std::error_code ec;
    if (run.status == 0 && fs::is_regular_file(made, ec))
        fs::rename(made, path, ec);
    else
        ec = std::make_error_code(std::errc::no_such_file_or_directory);
    if (!ec) return;
    fs::remove(made, ec);
    throw std::runtime_error("could not make " + path + " (exit " + std::to_string(run.status) +
                             "): " + run.output);
}

}  // namespace

std::string VendorTool(const std::string& name) {
    return (fs::read_symlink("/proc/self/exe").parent_path() / "vendor" / name).string();
}

std::string MagickTool() { return VendorTool("magick"); }

std::string GhostscriptTool() { return VendorTool("gs"); }

ProgramRun Execute(const std::vector<std::string>& argv) {
    if (argv.empty()) throw std::invalid_argument("no program to run");
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    // A name without a folder is looked up on PATH, as a shell would have.
    const int rc = ::posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    ProgramRun run;
    if (rc == 0) {
        char buffer[4096];
        for (;;) {
            const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
            if (n > 0)
                run.output.append(buffer, static_cast<size_t>(n));
            else if (n == 0 || errno != EINTR)
                break;
        }
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        run.status = WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
    }
    ::close(fds[0]);
    if (rc != 0)
        throw std::runtime_error("cannot start " + argv[0] + ": " + std::generic_category().message(rc));
    return run;
}

std::string RunProgram(const std::vector<std::string>& argv) { return Execute(argv).output; }

void MakeImage(const std::string& path, const std::vector<std::string>& args) {
    const std::string ext = fs::path(path).extension().string();
    const std::string made = PlainNameBeside(path, ext.empty() ? ".png" : ext);
    std::vector<std::string> argv{MagickTool()};
    argv.insert(argv.end(), args.begin(), args.end());
    argv.push_back(made);
    MoveIntoPlace(made, path, Execute(argv));
}

void MakeSolidImage(const std::string& path, const std::string& size, const std::string& colour) {
    MakeImage(path, {"-size", size, "xc:" + colour});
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
    const std::string source = PlainNameBeside(path, ".ps");
    const std::string made = PlainNameBeside(path, ".pdf");
    WriteFile(source, postScript);
    ProgramRun run;
    try {
        run = Execute({GhostscriptTool(), "-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=pdfwrite",
                       "-sOutputFile=" + made, source});
    } catch (...) {
        fs::remove(source);
        throw;
    }
    fs::remove(source);
    MoveIntoPlace(made, path, run);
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

std::string GifOfFrames(int width, int height, int frames, bool stray) {
    const auto le16 = [](int value) {
        return std::string{static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)};
    };
    std::string gif = "GIF89a" + le16(width) + le16(height) + std::string("\x80\0\0\0\0\0\xff\xff\xff", 9);
    gif += std::string("\x21\xff\x0bNETSCAPE2.0\x03\x01\0\0\0", 19);
    // A graphic control extension, then a 1 x 1 image at 0,0 whose pixel data is one LZW code.
    const std::string frame = std::string("\x21\xf9\x04\x04\x01\0\0\0", 8) + "\x2c" + le16(0) + le16(0) +
                              le16(1) + le16(1) + std::string("\0\x02\x02\x44\x01\0", 6);
    for (int i = 0; i < frames; ++i) gif += (stray ? std::string(1, '\0') : std::string()) + frame;
    return gif + ";";
}

std::string WebpClaiming(int width, int height) {
    // VP8L: 14 bits each of width and height less one, no alpha, version 0, no transform, no
    // colour cache, no meta codes, then five prefix codes of one symbol each (so no pixel costs a bit).
    std::vector<int> bits;
    const auto put = [&](unsigned value, int count) {
        for (int i = 0; i < count; ++i) bits.push_back((value >> i) & 1);
    };
    put(static_cast<unsigned>(width - 1), 14);
    put(static_cast<unsigned>(height - 1), 14);
    put(0, 4);
    put(0, 3);
    for (int code = 0; code < 5; ++code) {
        put(1, 1);
        put(0, 1);
        put(1, 1);
        put(0, 8);
    }
    std::string stream = "\x2f";
    for (std::size_t i = 0; i < bits.size(); i += 8) {
        int byte = 0;
        for (std::size_t j = 0; j < 8 && i + j < bits.size(); ++j) byte |= bits[i + j] << j;
        stream += static_cast<char>(byte);
    }
    if (stream.size() % 2) stream += '\0';
    const auto le32 = [](std::size_t value) {
        std::string bytes;
        for (int i = 0; i < 4; ++i) bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
        return bytes;
    };
    const std::string chunk = "VP8L" + le32(stream.size()) + stream;
    return "RIFF" + le32(4 + chunk.size()) + "WEBP" + chunk;
}

ImageProbe Probe(const std::string& path) {
    // Read under a plain name so that nothing in the name can steer identify.
    TempDir scratch;
    const std::string copy = scratch.file("probe");
    std::error_code ec;
    fs::copy_file(path, copy, ec);
    ImageProbe probe;
    if (ec) return probe;
    // ImageMagick 6 reads no JPEG XL, and calls every HEIF file HEIC: djxl decodes the one, and the
    // brand tells the other.
    std::string head(32, '\0');
    {
        std::ifstream in(copy, std::ios::binary);
        in.read(head.data(), static_cast<std::streamsize>(head.size()));
        head.resize(static_cast<std::size_t>(in.gcount()));
    }
    const bool jxl = head.rfind("\xFF\x0A", 0) == 0 || head.rfind(std::string("\0\0\0\x0CJXL ", 8), 0) == 0;
    const bool avif = head.size() >= 12 && head.compare(4, 8, "ftypavif") == 0;
    std::string read = copy;
    if (jxl) {
        read = scratch.file("decoded.png");
        if (Execute({"/usr/bin/djxl", copy, read}).status != 0) return probe;
    }
    const std::string printed = RunProgram({kIdentify, "-format", "%m %w %h\n", read});
    std::istringstream lines(printed);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        ImageProbe frame;
        if (!(fields >> frame.format >> frame.width >> frame.height)) return ImageProbe{};
        if (jxl) frame.format = "JXL";
        if (avif && frame.format == "HEIC") frame.format = "AVIF";
        if (probe.frames == 0) probe = frame;
        ++probe.frames;
    }
    return probe;
}

}  // namespace ornifex::test
