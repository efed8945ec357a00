// Judging ImageMagick's printed output: lines it really printed for damaged and odd files, then
// the real tool on files made here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "engine/MagickMessages.h"
#include "tests/engine/support/Images.h"
#include "tests/support/TempDir.h"

namespace ornifex {
namespace {

using test::GhostscriptTool;
using test::kIdentify;
using test::MagickTool;
using test::RunProgram;

struct PrintedCase {
    std::string made;  // what printed it
    std::string output;
    bool fails;
    bool policy;
    std::string message;
};

void PrintTo(const PrintedCase& c, std::ostream* os) { *os << c.made; }

class RealOutput : public ::testing::TestWithParam<PrintedCase> {};

// The recorded line as the user is shown it: the name ImageMagick quotes at its end says nothing
// the row does not.
std::string Shown(const std::string& line) {
    const auto open = line.rfind(" `");
    return !line.empty() && line.back() == '\'' && open != std::string::npos ? line.substr(0, open) : line;
}

TEST_P(RealOutput, IsJudgedByWhatItSaysOfThePixels) {
    const PrintedCase& c = GetParam();
    const TMagickVerdict verdict = JudgeMagickOutput(c.output);
    EXPECT_EQ(verdict.fails, c.fails);
    EXPECT_EQ(verdict.policy, c.policy);
    EXPECT_EQ(verdict.message, Shown(c.message));
    if (!c.fails) {
        EXPECT_EQ(verdict.notes, std::vector<std::string>{Shown(c.message)});
    }
}

// Printed by ImageMagick 6.9.11-60 Q16 (Debian 12) for files damaged by hand: run as
// /usr/bin/convert "<file>[0]" -auto-orient out.png, or with -colorspace sRGB -compress none
// BMP3:out.bmp for the JPEG route; "convert-im6.q16: " is how it names itself through a link.
// "image right" and "image wrong" say what it wrote, compared with the undamaged file.
INSTANTIATE_TEST_SUITE_P(
    MetadataOnly, RealOutput,
    ::testing::Values(
        PrintedCase{"grey PNG with an sRGB iCCP profile, to PNG; image right",
                    "convert-im6.q16: iCCP: profile 'sRGB': 'RGB ': RGB color space not permitted on "
                    "grayscale PNG `p_gray_rgbicc.png' @ warning/png.c/MagickPNGWarningHandler/1671.\n",
                    false, false,
                    "iCCP: profile 'sRGB': 'RGB ': RGB color space not permitted on grayscale PNG "
                    "`p_gray_rgbicc.png'"},
        PrintedCase{"grey JPEG with an sRGB ICC profile, to PNG (said while writing); image right",
                    "convert: profile 'icc': 'RGB ': RGB color space not permitted on grayscale PNG "
                    "`out/o.png' @ warning/png.c/MagickPNGWarningHandler/1671.\n",
                    false, false,
                    "profile 'icc': 'RGB ': RGB color space not permitted on grayscale PNG `out/o.png'"},
        PrintedCase{"RGB PNG with a grey iCCP profile; image right",
                    "convert: iCCP: profile 'sGray': 'GRAY': Gray color space not permitted on RGB PNG "
                    "`p_rgb_grayicc.png' @ warning/png.c/MagickPNGWarningHandler/1671.\n",
                    false, false,
                    "iCCP: profile 'sGray': 'GRAY': Gray color space not permitted on RGB PNG "
                    "`p_rgb_grayicc.png'"},
        PrintedCase{
            "PNG whose tEXt chunk has a wrong CRC; image right",
            "convert: tEXt: CRC error `p_textcrc.png' @ warning/png.c/MagickPNGWarningHandler/1671.\n", false,
            false, "tEXt: CRC error `p_textcrc.png'"},
        PrintedCase{"PNG whose zTXt chunk holds no valid deflate data; image right",
                    "convert: zTXt: invalid block type `p_ztxt_broken.png' @ "
                    "warning/png.c/MagickPNGWarningHandler/1671.\n",
                    false, false, "zTXt: invalid block type `p_ztxt_broken.png'"},
        PrintedCase{"PNG with a garbage eXIf chunk; image right",
                    "convert: eXIf: incorrect byte-order specifier `p_exif_broken.png' @ "
                    "warning/png.c/MagickPNGWarningHandler/1671.\n",
                    false, false, "eXIf: incorrect byte-order specifier `p_exif_broken.png'"},
        PrintedCase{
            "PNG whose iCCP chunk holds no profile; image right",
            "convert: iCCP: too short `p_iccp_garbage.png' @ warning/png.c/MagickPNGWarningHandler/1671.\n",
            false, false, "iCCP: too short `p_iccp_garbage.png'"},
        PrintedCase{"PNG whose iCCP profile is cut short; image right",
                    "convert: iCCP: unexpected zlib return code `p_iccp_lenbad.png' @ "
                    "warning/png.c/MagickPNGWarningHandler/1671.\n",
                    false, false, "iCCP: unexpected zlib return code `p_iccp_lenbad.png'"},
        PrintedCase{"PNG whose iCCP profile has a D65 illuminant; image right",
                    "convert: iCCP: profile 'sRGB': 0h: PCS illuminant is not D50 `p_iccp_pcs.png' @ "
                    "warning/png.c/MagickPNGWarningHandler/1671.\n",
                    false, false, "iCCP: profile 'sRGB': 0h: PCS illuminant is not D50 `p_iccp_pcs.png'"},
        PrintedCase{"PNG with both sRGB and iCCP chunks; image right",
                    "convert: iCCP: too many profiles `p_srgb_and_iccp.png' @ "
                    "warning/png.c/MagickPNGWarningHandler/1671.\n",
                    false, false, "iCCP: too many profiles `p_srgb_and_iccp.png'"},
        PrintedCase{
            "PNG with sRGB rendering intent 7; image right",
            "convert: sRGB: profile 'sRGB': 7h: invalid sRGB rendering intent `p_srgb_badintent.png' @ "
            "warning/png.c/MagickPNGWarningHandler/1671.\n",
            false, false, "sRGB: profile 'sRGB': 7h: invalid sRGB rendering intent `p_srgb_badintent.png'"},
        PrintedCase{
            "PNG whose pHYs chunk has a wrong CRC; image right",
            "convert: pHYs: CRC error `p_phys_crc.png' @ warning/png.c/MagickPNGWarningHandler/1671.\n",
            false, false, "pHYs: CRC error `p_phys_crc.png'"},
        PrintedCase{
            "PNG with a gAMA chunk after IDAT; image right",
            "convert: gAMA: out of place `p_gama_late.png' @ warning/png.c/MagickPNGWarningHandler/1671.\n",
            false, false, "gAMA: out of place `p_gama_late.png'"},
        PrintedCase{"PNG with an sBIT of 9 bits in an 8-bit image; image right",
                    "convert: sBIT: invalid `p_sbit_bad.png' @ warning/png.c/MagickPNGWarningHandler/1671.\n",
                    false, false, "sBIT: invalid `p_sbit_bad.png'"},
        PrintedCase{"PNG with month 13 in tIME; image right",
                    "convert: Ignoring invalid time value `p_time_bad.png' @ "
                    "warning/png.c/MagickPNGWarningHandler/1671.\n",
                    false, false, "Ignoring invalid time value `p_time_bad.png'"},
        PrintedCase{"PNG with a 100-letter tEXt keyword, to PNG (said while writing); image right",
                    "convert: keyword truncated `out/o.png' @ warning/png.c/MagickPNGWarningHandler/1671.\n",
                    false, false, "keyword truncated `out/o.png'"},
        PrintedCase{"JPEG with an APP2 ICC segment holding no profile, to PNG; image right",
                    "convert: profile 'icc': 82h: too short `out/o.png' @ "
                    "warning/png.c/MagickPNGWarningHandler/1671.\n",
                    false, false, "profile 'icc': 82h: too short `out/o.png'"},
        PrintedCase{"JPEG with the first of two ICC segments only, to PNG; image right",
                    "convert: profile 'icc': A10h: length does not match profile `out/o.png' @ "
                    "warning/png.c/MagickPNGWarningHandler/1671.\n",
                    false, false, "profile 'icc': A10h: length does not match profile `out/o.png'"},
        PrintedCase{"JPEG whose JFIF header says version 3.01; image right",
                    "convert: Warning: unknown JFIF revision number 3.01 `j_jfif_rev.jpg' @ "
                    "warning/jpeg.c/JPEGWarningHandler/389.\n",
                    false, false, "Warning: unknown JFIF revision number 3.01 `j_jfif_rev.jpg'"},
        PrintedCase{
            "TIFF with private tag 65000; image right",
            "convert-im6.q16: Unknown field with tag 65000 (0xfde8) encountered. `TIFFReadDirectory' @ "
            "warning/tiff.c/TIFFWarnings/981.\n",
            false, false, "Unknown field with tag 65000 (0xfde8) encountered. `TIFFReadDirectory'"},
        PrintedCase{
            "TIFF whose directory lists two tags out of order; image right",
            "convert: Invalid TIFF directory; tags are not sorted in ascending order. "
            "`TIFFReadDirectoryCheckOrder' @ warning/tiff.c/TIFFWarnings/981.\n",
            false, false,
            "Invalid TIFF directory; tags are not sorted in ascending order. `TIFFReadDirectoryCheckOrder'"},
        PrintedCase{
            "TIFF whose Software text lacks its final null; image right",
            "convert: ASCII value for tag \"Software\" does not end in null byte. `TIFFFetchNormalTag' @ "
            "warning/tiff.c/TIFFWarnings/981.\n",
            false, false,
            "ASCII value for tag \"Software\" does not end in null byte. `TIFFFetchNormalTag'"}));

INSTANTIATE_TEST_SUITE_P(
    Damage, RealOutput,
    ::testing::Values(
        PrintedCase{
            "JPEG cut at 60%; image wrong, grey below the cut",
            "convert: Premature end of JPEG file `j_trunc.jpg' @ warning/jpeg.c/JPEGWarningHandler/389.\n"
            "convert: Corrupt JPEG data: premature end of data segment `j_trunc.jpg' @ "
            "warning/jpeg.c/JPEGWarningHandler/389.\n",
            true, false, "Premature end of JPEG file `j_trunc.jpg'"},
        PrintedCase{"JPEG with 200 random bytes in its scan; image wrong",
                    "convert: Corrupt JPEG data: premature end of data segment `j_corrupt2.jpg' @ "
                    "warning/jpeg.c/JPEGWarningHandler/389.\n"
                    "convert: Invalid JPEG file structure: two SOF markers `j_corrupt2.jpg' @ "
                    "warning/jpeg.c/JPEGErrorHandler/335.\n",
                    true, false, "Corrupt JPEG data: premature end of data segment `j_corrupt2.jpg'"},
        PrintedCase{"the second line for that JPEG, a libjpeg error relayed as a warning",
                    "convert: Invalid JPEG file structure: two SOF markers `j_corrupt2.jpg' @ "
                    "warning/jpeg.c/JPEGErrorHandler/335.\n",
                    true, false, "Invalid JPEG file structure: two SOF markers `j_corrupt2.jpg'"},
        PrintedCase{
            "JPEG with a stray 0xFF12 in its scan (second line printed); image wrong",
            "convert: Unsupported marker type 0x12 `j_corrupt4.jpg' @ warning/jpeg.c/JPEGErrorHandler/335.\n",
            true, false, "Unsupported marker type 0x12 `j_corrupt4.jpg'"},
        PrintedCase{"JPEG with three random bytes in its scan; image wrong",
                    "convert: Corrupt JPEG data: bad Huffman code `jr_64.jpg' @ "
                    "warning/jpeg.c/JPEGWarningHandler/389.\n"
                    "convert: Corrupt JPEG data: premature end of data segment `jr_64.jpg' @ "
                    "warning/jpeg.c/JPEGWarningHandler/389.\n",
                    true, false, "Corrupt JPEG data: bad Huffman code `jr_64.jpg'"},
        PrintedCase{
            "JPEG lacking only its end marker; image right, yet the data did end early",
            "convert: Premature end of JPEG file `j_no_eoi.jpg' @ warning/jpeg.c/JPEGWarningHandler/389.\n",
            true, false, "Premature end of JPEG file `j_no_eoi.jpg'"},
        PrintedCase{"JPEG with three zero bytes before its scan; image right",
                    "convert: Corrupt JPEG data: 3 extraneous bytes before marker 0xda `j_extraneous.jpg' @ "
                    "warning/jpeg.c/JPEGWarningHandler/389.\n",
                    true, false,
                    "Corrupt JPEG data: 3 extraneous bytes before marker 0xda `j_extraneous.jpg'"},
        PrintedCase{
            "JPEG cut before its scan, nothing written: the image's empty size only follows from the cut",
            "convert: negative or zero image size `j_trunc_header.jpg' @ error/image.c/CloneImage/794.\n"
            "convert: Premature end of JPEG file `j_trunc_header.jpg' @ "
            "warning/jpeg.c/JPEGWarningHandler/389.\n"
            "convert: Invalid JPEG file structure: missing SOS marker `j_trunc_header.jpg' @ "
            "error/jpeg.c/JPEGErrorHandler/338.\n"
            "convert: no pixels defined in cache `out/o.png' @ error/cache.c/OpenPixelCache/4034.\n"
            "convert: memory allocation failed `out/o.png' @ error/png.c/WriteOnePNGImage/9160.\n"
            "convert: Image width is zero in IHDR `out/o.png' @ warning/png.c/MagickPNGWarningHandler/1671.\n"
            "convert: Image height is zero in IHDR `out/o.png' @ "
            "warning/png.c/MagickPNGWarningHandler/1671.\n"
            "convert: Invalid IHDR data `out/o.png' @ error/png.c/MagickPNGErrorHandler/1645.\n",
            true, false, "Premature end of JPEG file `j_trunc_header.jpg'"},
        PrintedCase{"a later line for that JPEG, the PNG writer on the empty image",
                    "convert: Image width is zero in IHDR `out/o.png' @ "
                    "warning/png.c/MagickPNGWarningHandler/1671.\n",
                    true, false, "Image width is zero in IHDR `out/o.png'"},
        PrintedCase{"PNG cut in IDAT, or with a wrong IDAT CRC, or a damaged deflate stream; nothing written",
                    "convert: no images defined `out/o.png' @ error/convert.c/ConvertImageCommand/3234.\n",
                    true, false, "no images defined `out/o.png'"},
        PrintedCase{"PNG with 5000 bytes of extra pixel data; image right",
                    "convert: IDAT: Too much image data `p_idat_long.png' @ "
                    "warning/png.c/MagickPNGWarningHandler/1671.\n",
                    true, false, "IDAT: Too much image data `p_idat_long.png'"},
        PrintedCase{"PNG with a tEXt chunk without keyword, to PNG (said while writing); IEND missing",
                    "convert: tEXt: invalid keyword `out/o.png' @ error/png.c/MagickPNGErrorHandler/1645.\n",
                    true, false, "tEXt: invalid keyword `out/o.png'"},
        PrintedCase{"TIFF with its strips cut from strip 7 on; image wrong",
                    "convert: Read error on strip 7; got 1000 bytes, expected 15360. `TIFFFillStrip' @ "
                    "error/tiff.c/TIFFErrors/603.\n",
                    true, false, "Read error on strip 7; got 1000 bytes, expected 15360. `TIFFFillStrip'"},
        PrintedCase{
            "TIFF with too few strip byte counts; image wrong",
            "convert: Incorrect count for \"StripByteCounts\"; tag ignored. `TIFFFetchStripThing' @ "
            "warning/tiff.c/TIFFWarnings/981.\n"
            "convert: Invalid strip byte count 0, strip 3. `TIFFFillStrip' @ error/tiff.c/TIFFErrors/603.\n",
            true, false, "Incorrect count for \"StripByteCounts\"; tag ignored. `TIFFFetchStripThing'"},
        PrintedCase{"TIFF whose directory lies past the end; nothing written",
                    "convert: Can not read TIFF directory count. `TIFFFetchDirectory' @ "
                    "error/tiff.c/TIFFErrors/603.\n"
                    "convert: Failed to read directory at offset 10000000. `TIFFReadDirectory' @ "
                    "error/tiff.c/TIFFErrors/603.\n"
                    "convert: no images defined `out/o.png' @ error/convert.c/ConvertImageCommand/3234.\n",
                    true, false, "Can not read TIFF directory count. `TIFFFetchDirectory'"},
        PrintedCase{
            "TIFF whose EXIF directory lies past the end; image right but an error",
            "convert: Can not read TIFF directory count. `TIFFFetchDirectory' @ "
            "error/tiff.c/TIFFErrors/603.\n"
            "convert: Failed to read custom directory at offset 100000000. `TIFFReadCustomDirectory' @ "
            "error/tiff.c/TIFFErrors/603.\n",
            true, false, "Can not read TIFF directory count. `TIFFFetchDirectory'"},
        PrintedCase{"TIFF with orientation 9 among unsorted tags: the note stays, the error decides",
                    "convert: Invalid TIFF directory; tags are not sorted in ascending order. "
                    "`TIFFReadDirectoryCheckOrder' @ warning/tiff.c/TIFFWarnings/981.\n"
                    "convert: t_orient_bad.tif: Bad value 9 for \"Orientation\" tag. `_TIFFVSetField' @ "
                    "error/tiff.c/TIFFErrors/603.\n"
                    "convert: no images defined `out/o.png' @ error/convert.c/ConvertImageCommand/3234.\n",
                    true, false, "t_orient_bad.tif: Bad value 9 for \"Orientation\" tag. `_TIFFVSetField'"},
        PrintedCase{
            "WEBP cut in half; nothing written",
            "convert: insufficient image data in file `w_trunc.webp' @ error/webp.c/ReadWEBPImage/551.\n"
            "convert: no images defined `out/o.png' @ error/convert.c/ConvertImageCommand/3234.\n",
            true, false, "insufficient image data in file `w_trunc.webp'"},
        PrintedCase{"GIF cut in half, or with its LZW data overwritten, also without [0] to GIF or WEBP",
                    "convert: corrupt image `g_trunc.gif' @ error/gif.c/DecodeImage/513.\n"
                    "convert: corrupt image `g_trunc.gif' @ error/gif.c/ReadGIFImage/1387.\n"
                    "convert: no images defined `out/a.webp' @ error/convert.c/ConvertImageCommand/3234.\n",
                    true, false, "corrupt image `g_trunc.gif'"},
        PrintedCase{"BMP cut in half, its file size field still the full one",
                    "convert: improper image header `b_trunc.bmp' @ error/bmp.c/ReadBMPImage/637.\n"
                    "convert: no images defined `out/o.png' @ error/convert.c/ConvertImageCommand/3234.\n",
                    true, false, "improper image header `b_trunc.bmp'"},
        PrintedCase{"BMP cut in half, its file size field made to match",
                    "convert: insufficient image data in file `b_trunc_fixsize.bmp' @ "
                    "error/bmp.c/ReadBMPImage/1012.\n",
                    true, false, "insufficient image data in file `b_trunc_fixsize.bmp'"},
        PrintedCase{"BMP whose file size field says 100; image right but an error",
                    "convert: length and filesize do not match `b_filesize_small.bmp' @ "
                    "error/bmp.c/ReadBMPImage/857.\n",
                    true, false, "length and filesize do not match `b_filesize_small.bmp'"},
        PrintedCase{"a text file named .png, or an empty one",
                    "convert: improper image header `x_text.png' @ error/png.c/ReadPNGImage/4115.\n"
                    "convert: no images defined `out/o.png' @ error/convert.c/ConvertImageCommand/3234.\n",
                    true, false, "improper image header `x_text.png'"},
        PrintedCase{"SVG with fill=\"bogus\": a warning of no known kind",
                    "convert: unrecognized color `bogus' @ warning/color.c/GetColorCompliance/1059.\n"
                    "convert: non-conforming drawing primitive definition `fill' @ "
                    "error/draw.c/RenderMVGContent/4623.\n",
                    true, false, "unrecognized color `bogus'"}));

INSTANTIATE_TEST_SUITE_P(
    Policy, RealOutput,
    ::testing::Values(
        PrintedCase{"EPS made by Ghostscript's eps2write",
                    "convert: attempt to perform an operation not allowed by the security policy `PS' @ "
                    "error/constitute.c/IsCoderAuthorized/426.\n"
                    "convert: no images defined `out/o.png' @ error/convert.c/ConvertImageCommand/3234.\n",
                    true, true, "attempt to perform an operation not allowed by the security policy `PS'"},
        PrintedCase{
            "PDF given to convert",
            "convert-im6.q16: attempt to perform an operation not allowed by the security policy `PDF' @ "
            "error/constitute.c/IsCoderAuthorized/426.\n"
            "convert-im6.q16: no images defined `out/o.png' @ error/convert.c/ConvertImageCommand/3234.\n",
            true, true, "attempt to perform an operation not allowed by the security policy `PDF'"},
        PrintedCase{"writing an EPS",
                    "convert: attempt to perform an operation not allowed by the security policy `EPS' @ "
                    "error/constitute.c/IsCoderAuthorized/426.\n",
                    true, true, "attempt to perform an operation not allowed by the security policy `EPS'"}));

TEST(JudgeMagickOutput, LibtiffsRemarksOnAWholePictureAreNotes) {
    // ImageMagick 6.9.11-60 with libtiff 4.5.0 on TIFFs made by tests/engine/support/OddFiles.h;
    // the first picture came out as the undamaged file's, to every output.
    const TMagickVerdict lzw = JudgeMagickOutput(
        "convert-im6.q16: Old-style LZW codes, convert file. `LZWPreDecode' @ "
        "warning/tiff.c/TIFFWarnings/981.\n");
    EXPECT_FALSE(lzw.fails);
    EXPECT_EQ(lzw.notes, std::vector<std::string>{"Old-style LZW codes, convert file."});
    const TMagickVerdict loop = JudgeMagickOutput(
        "convert: TIFF directory 1 has IFD looping to directory 0 at offset 0x2408 (9224). "
        "`_TIFFCheckDirNumberAndOffset' @ warning/tiff.c/TIFFWarnings/981.\n"
        "convert: the next directory 2 at offset 0x2408 (9224) might be an IFD loop. Treating directory 1 as "
        "last directory. `TIFFAdvanceDirectory' @ warning/tiff.c/TIFFWarnings/981.\n");
    EXPECT_FALSE(loop.fails);
    EXPECT_EQ(loop.message, "TIFF directory 1 has IFD looping to directory 0 at offset 0x2408 (9224).");
    EXPECT_EQ(loop.notes.size(), 2u);
}

struct CauseCase {
    std::string made;  // what printed it, and how
    std::string output;
    TMagickCause cause;
    std::string message;
};

void PrintTo(const CauseCase& c, std::ostream* os) { *os << c.made; }

class FailureCause : public ::testing::TestWithParam<CauseCase> {};

// The names the conversion gave ImageMagick, which a reason need not repeat.
const std::vector<std::string> kNames{"/pics/in/cut.tiff", "/pics/out/.o.png"};

TEST_P(FailureCause, IsTheLineThatNamesIt) {
    const CauseCase& c = GetParam();
    const TMagickVerdict verdict = JudgeMagickOutput(c.output, kNames);
    EXPECT_TRUE(verdict.fails);
    EXPECT_FALSE(verdict.policy);
    EXPECT_EQ(verdict.cause, c.cause);
    EXPECT_EQ(verdict.message, c.message);
}

// Printed by ImageMagick 6.9.11-60 (Debian 12), as above, for files made by hand and for outputs
// on a 64 KiB tmpfs; the paths are the conversion's own.
INSTANTIATE_TEST_SUITE_P(
    Recorded, FailureCause,
    ::testing::Values(
        CauseCase{
            "JPEG whose SOF says 12 bits, to PNG: the empty image's size first, then why",
            "convert: negative or zero image size `/pics/in/p12.jpg' @ error/image.c/CloneImage/794.\n"
            "convert: Unsupported JPEG data precision 12 `/pics/in/p12.jpg' @ "
            "error/jpeg.c/JPEGErrorHandler/338.\n"
            "convert: no pixels defined in cache `/pics/out/.o.png' @ error/cache.c/OpenPixelCache/4034.\n"
            "convert: memory allocation failed `/pics/out/.o.png' @ error/png.c/WriteOnePNGImage/9160.\n"
            "convert: Invalid IHDR data `/pics/out/.o.png' @ error/png.c/MagickPNGErrorHandler/1645.\n",
            TMagickCause::JpegPrecision, "Unsupported JPEG data precision 12"},
        CauseCase{
            "the same JPEG to the JPEG route's bitmap",
            "convert: negative or zero image size `/pics/in/p12.jpg' @ error/image.c/CloneImage/794.\n"
            "convert: Unsupported JPEG data precision 12 `/pics/in/p12.jpg' @ "
            "error/jpeg.c/JPEGErrorHandler/338.\n"
            "convert: no pixels defined in cache `/pics/in/p12.jpg' @ error/cache.c/OpenPixelCache/4034.\n",
            TMagickCause::JpegPrecision, "Unsupported JPEG data precision 12"},
        CauseCase{
            "TIFF cut after its header, named by libtiff",
            "convert: /pics/in/cut.tiff: Can not read TIFF directory count. `TIFFFetchDirectory' @ "
            "error/tiff.c/TIFFErrors/603.\n"
            "convert: Failed to read directory at offset 9224. `TIFFReadDirectory' @ "
            "error/tiff.c/TIFFErrors/603.\n"
            "convert: no images defined `/pics/out/.o.png' @ error/convert.c/ConvertImageCommand/3234.\n",
            TMagickCause::Damaged, "Can not read TIFF directory count."},
        CauseCase{
            "text named .png",
            "convert: improper image header `/pics/in/x.png' @ error/png.c/ReadPNGImage/4115.\n"
            "convert: no images defined `/pics/out/.o.png' @ error/convert.c/ConvertImageCommand/3234.\n",
            TMagickCause::Damaged, "improper image header"},
        CauseCase{"JPEG whose scan is zeros",
                  "convert: negative or zero image size `/pics/in/z.jpg' @ error/image.c/CloneImage/794.\n"
                  "convert: Corrupt JPEG data: 17375 extraneous bytes before marker 0xd9 `/pics/in/z.jpg' @ "
                  "warning/jpeg.c/JPEGWarningHandler/389.\n"
                  "convert: JPEG datastream contains no image `/pics/in/z.jpg' @ "
                  "error/jpeg.c/JPEGErrorHandler/338.\n",
                  TMagickCause::Damaged, "Corrupt JPEG data: 17375 extraneous bytes before marker 0xd9"},
        CauseCase{
            "YCbCr TIFF of old-style JPEG compression; colours wrong",
            "convert: Deprecated and troublesome old-style JPEG compression mode, please convert to "
            "new-style JPEG compression and notify vendor of writing software. `OJPEGSetupDecode' @ "
            "warning/tiff.c/TIFFWarnings/981.\n",
            TMagickCause::OldJpegTiff,
            "Deprecated and troublesome old-style JPEG compression mode, please convert to new-style JPEG "
            "compression and notify vendor of writing software."},
        CauseCase{"PNG to a full disk",
                  "convert: WriteBlob Failed `/pics/out/.o.png' @ error/png.c/MagickPNGErrorHandler/1645.\n"
                  "convert: unable to write file `/pics/out/.o.png' @ error/constitute.c/WriteImage/1362.\n",
                  TMagickCause::WriteFailed, "WriteBlob Failed"},
        CauseCase{
            "TIFF to a full disk",
            "convert: Write error at scanline 288. `TIFFAppendToStrip' @ error/tiff.c/TIFFErrors/603.\n"
            "convert: IO error writing tag data. `TIFFWriteDirectoryTagData' @ error/tiff.c/TIFFErrors/603.\n"
            "convert: unable to write file `/pics/out/.o.tiff' @ error/constitute.c/WriteImage/1362.\n",
            TMagickCause::WriteFailed, "Write error at scanline 288."},
        CauseCase{"GIF or WEBP to a full disk: the summary is all there is",
                  "convert: unable to write file `/pics/out/.o.gif' @ error/constitute.c/WriteImage/1362.\n",
                  TMagickCause::WriteFailed, "unable to write file"},
        CauseCase{"cjpeg (libjpeg-turbo 2.1.5) to a full disk, leaving the JPEG cut short",
                  "Output file write error --- out of disk space?\n", TMagickCause::WriteFailed,
                  "Output file write error --- out of disk space?"},
        CauseCase{"a line of no known cause",
                  "convert: unrecognized color `bogus' @ warning/color.c/GetColorCompliance/1059.\n",
                  TMagickCause::Other, "unrecognized color"}));

TEST(JudgeMagickOutput, NothingPrintedPasses) {
    for (const char* output : {"", "\n", " \r\n\n"}) {
        const TMagickVerdict verdict = JudgeMagickOutput(output);
        EXPECT_FALSE(verdict.fails);
        EXPECT_FALSE(verdict.policy);
        EXPECT_EQ(verdict.message, "");
        EXPECT_TRUE(verdict.notes.empty());
    }
}

TEST(JudgeMagickOutput, KeepsEachNoteOnceAndTheFirstAsMessage) {
    // The JPEG route's bitmap pass on a PNG whose gAMA and cHRM contradict its sRGB chunk: ImageMagick
    // 6.9.11-60 says the cHRM once more while writing; Windows line ends must not reach the notes.
    const TMagickVerdict verdict = JudgeMagickOutput(
        "convert: gAMA: gamma value does not match sRGB `p_srgb_chrm.png' @ "
        "warning/png.c/MagickPNGWarningHandler/1671.\r\n"
        "convert: cHRM: invalid chromaticities `p_srgb_chrm.png' @ "
        "warning/png.c/MagickPNGWarningHandler/1671.\r\n"
        "convert: cHRM: invalid chromaticities `p_srgb_chrm.png' @ "
        "warning/png.c/MagickPNGWarningHandler/1671.\r\n");
    EXPECT_FALSE(verdict.fails);
    EXPECT_EQ(verdict.message, "gAMA: gamma value does not match sRGB");
    EXPECT_EQ(verdict.notes, (std::vector<std::string>{"gAMA: gamma value does not match sRGB",
                                                       "cHRM: invalid chromaticities"}));
}

TEST(JudgeMagickOutput, DamageFailsEvenAfterANote) {
    const TMagickVerdict verdict = JudgeMagickOutput(
        "convert: tEXt: CRC error `a.png' @ warning/png.c/MagickPNGWarningHandler/1671.\n"
        "convert: Read error on strip 7; got 0 bytes, expected 15360. `TIFFFillStrip' @ "
        "error/tiff.c/TIFFErrors/603.\n");
    EXPECT_TRUE(verdict.fails);
    EXPECT_EQ(verdict.message, "Read error on strip 7; got 0 bytes, expected 15360.");
    EXPECT_EQ(verdict.notes, std::vector<std::string>{"tEXt: CRC error"});
}

TEST(JudgeMagickOutput, LinesOutsideImageMagicksShapeFail) {
    // A library writing to the terminal itself, and a metadata text without ImageMagick's severity.
    for (const char* line : {"Fontconfig error: Cannot load default config file\n", "tEXt: CRC error\n",
                             "convert: tEXt: CRC error `a.png'\n"}) {
        const TMagickVerdict verdict = JudgeMagickOutput(line);
        EXPECT_TRUE(verdict.fails) << line;
        EXPECT_FALSE(verdict.policy) << line;
    }
    EXPECT_EQ(JudgeMagickOutput("convert: tEXt: CRC error `a.png'\n").message, "tEXt: CRC error");
}

TEST(JudgeMagickOutput, OlderReleasesRefusalAndGraverSeveritiesFail) {
    // Releases before 6.9.10 refused a coder in these words.
    const TMagickVerdict refusal =
        JudgeMagickOutput("convert: not authorized `PS' @ error/constitute.c/ReadImage/412.\n");
    EXPECT_TRUE(refusal.fails);
    EXPECT_TRUE(refusal.policy);
    EXPECT_EQ(refusal.message, "not authorized");
    // A metadata text at any severity beyond a warning.
    const TMagickVerdict fatal =
        JudgeMagickOutput("convert: tEXt: CRC error `a.png' @ fatal/png.c/Handler/1.\n");
    EXPECT_TRUE(fatal.fails);
    EXPECT_EQ(fatal.message, "tEXt: CRC error");
}

// ---- The real tool on files made here ------------------------------------------------------

std::uint32_t Crc32(const std::string& bytes) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const unsigned char byte : bytes) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

std::string BigEndian(std::uint32_t value) {
    return {static_cast<char>(value >> 24), static_cast<char>(value >> 16), static_cast<char>(value >> 8),
            static_cast<char>(value)};
}

std::string PngChunk(const std::string& type, const std::string& data, bool rightCrc = true) {
    const std::uint32_t crc = Crc32(type + data);
    return BigEndian(static_cast<std::uint32_t>(data.size())) + type + data +
           BigEndian(rightCrc ? crc : crc ^ 0x1234u);
}

// A zlib stream of stored blocks: valid deflate data without needing a compressor.
std::string StoredZlib(const std::string& data) {
    std::string out = "\x78\x01";
    std::uint32_t a = 1, b = 0;
    for (const unsigned char byte : data) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    std::size_t at = 0;
    do {
        const std::size_t n = std::min<std::size_t>(data.size() - at, 65535);
        const bool last = at + n == data.size();
        out += static_cast<char>(last ? 1 : 0);
        out += static_cast<char>(n & 0xFF);
        out += static_cast<char>(n >> 8);
        out += static_cast<char>(~n & 0xFF);
        out += static_cast<char>((~n >> 8) & 0xFF);
        out += data.substr(at, n);
        at += n;
    } while (at < data.size());
    return out + BigEndian((b << 16) | a);
}

// The chunk placed straight after IHDR, where libpng reads iCCP and text alike.
std::string WithChunkAfterHeader(const std::string& png, const std::string& chunk) {
    constexpr std::size_t kHeaderEnd = 8 + 8 + 13 + 4;
    return png.substr(0, kHeaderEnd) + chunk + png.substr(kHeaderEnd);
}

// ImageMagick's signature of the decoded pixels, and the colour space it reads.
std::string PixelsOf(const std::string& path) {
    return RunProgram({kIdentify, "-format", "%# %[colorspace]", path});
}

// The direct route's command line for a PNG output.
std::string ConvertToPng(const std::string& input, const std::string& output) {
    return RunProgram({MagickTool(), input + "[0]", "-auto-orient", output});
}

class RealTool : public ::testing::Test {
protected:
    test::TempDir dir_;
};

TEST_F(RealTool, GreyPngWithAnRgbProfileConvertsRightWithANote) {
    const std::string clean = dir_.file("clean.png");
    test::MakeImage(clean, {"-size", "64x48", "gradient:white-black", "-colorspace", "Gray", "-strip"});
    const std::string png = test::ReadFile(clean);
    ASSERT_EQ(png[25], 0) << "the fixture must be a grey PNG";
    const std::string profile = test::ReadFile("/usr/share/color/icc/ghostscript/srgb.icc");
    ASSERT_FALSE(profile.empty()) << "Ghostscript's sRGB profile is missing";
    const std::string input = dir_.file("in.png");
    test::WriteFile(
        input, WithChunkAfterHeader(png, PngChunk("iCCP", std::string("sRGB\0\0", 6) + StoredZlib(profile))));
    const std::string output = dir_.file("out.png");

    const TMagickVerdict verdict = JudgeMagickOutput(ConvertToPng(input, output));

    EXPECT_FALSE(verdict.fails);
    EXPECT_NE(verdict.message.find("RGB color space not permitted on grayscale PNG"), std::string::npos)
        << verdict.message;
    EXPECT_EQ(verdict.notes, std::vector<std::string>{verdict.message});
    EXPECT_EQ(PixelsOf(output), PixelsOf(clean));
}

TEST_F(RealTool, TextChunkWithAWrongCrcConvertsRightWithANote) {
    const std::string clean = dir_.file("clean.png");
    test::MakePng(clean, 64, 48);
    const std::string input = dir_.file("in.png");
    test::WriteFile(input, WithChunkAfterHeader(test::ReadFile(clean),
                                                PngChunk("tEXt", std::string("Comment\0hello", 13), false)));
    const std::string output = dir_.file("out.png");

    const TMagickVerdict verdict = JudgeMagickOutput(ConvertToPng(input, output));

    EXPECT_FALSE(verdict.fails);
    EXPECT_EQ(verdict.message, "tEXt: CRC error");
    EXPECT_EQ(PixelsOf(output), PixelsOf(clean));
}

TEST_F(RealTool, TruncatedJpegFailsTheBitmapPass) {
    const std::string whole = dir_.file("whole.jpg");
    test::MakeImage(whole, {"-seed", "1", "-size", "200x150", "plasma:red-blue", "-quality", "90"});
    const std::string jpeg = test::ReadFile(whole);
    const std::string input = dir_.file("cut.jpg");
    test::WriteFile(input, jpeg.substr(0, jpeg.size() * 6 / 10));
    const std::string bitmap = dir_.file("out.bmp");

    // The JPEG route's first step; ImageMagick writes the bitmap regardless, grey below the cut.
    const std::string printed = RunProgram({MagickTool(), input + "[0]", "-auto-orient", "-colorspace",
                                            "sRGB", "-compress", "none", "BMP3:" + bitmap});
    const TMagickVerdict verdict = JudgeMagickOutput(printed);

    EXPECT_TRUE(verdict.fails) << printed;
    EXPECT_FALSE(verdict.policy);
    EXPECT_EQ(verdict.message, "Premature end of JPEG file");
}

TEST_F(RealTool, EpsIsRefusedByThePolicy) {
    const std::string input = dir_.file("in.eps");
    RunProgram({GhostscriptTool(), "-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=eps2write",
                "-sOutputFile=" + input, "-c", "0 0 1 setrgbcolor 10 10 50 50 rectfill showpage"});
    ASSERT_TRUE(std::filesystem::file_size(input) > 0);

    const std::string printed = ConvertToPng(input, dir_.file("out.png"));
    if (printed.empty()) GTEST_SKIP() << "this system's ImageMagick policy lets PostScript through";
    const TMagickVerdict verdict = JudgeMagickOutput(printed);

    EXPECT_TRUE(verdict.fails);
    EXPECT_TRUE(verdict.policy);
    EXPECT_NE(verdict.message.find("not allowed by the security policy"), std::string::npos)
        << verdict.message;
}

}  // namespace
}  // namespace ornifex
