#pragma once
// What a photo carries besides its pixels: EXIF (camera, date, place), XMP, IPTC and the colour
// profile, carried over to an output that a tool wrote without it, or taken out. Exiv2 does the
// reading and writing. Any thread, several at once; nothing here throws, and nothing is printed:
// what Exiv2 says about a file comes back as the outcome's note, to the conversion that asked.
#include <string>

namespace ornifex {

// What carrying or taking out metadata gave. Metadata that cannot be read or written never fails
// a picture by itself: ok stays true and the note says what went wrong.
struct TMetadataOutcome {
    // False when the output must not stand: metadata asked to be taken out may still be in it, or
    // Exiv2 failed while rewriting the file, which may be damaged.
    bool ok = true;
    std::string note;  // Exiv2's messages and errors, once each, joined by "; "; "" when it said nothing
};

// Replaces target's EXIF, XMP and IPTC (what the tool wrote) with source's, and with withProfile
// gives it source's colour profile (else target keeps the one the tool chose to write, or none). The pixels
// were turned upright already, so the orientation becomes 1 and the EXIF thumbnail, which would still show
// the old one, is dropped. With profileOnly only the colour profile goes over. A source Exiv2 cannot read, or
// a kind it cannot decode (an XMP packet its toolkit rejects), is left out with a note; target then keeps
// what the tool wrote (less its metadata with profileOnly). A target Exiv2 cannot take the metadata into is
// left as the tool wrote it, with a note, unless profileOnly asked for its metadata to go.
TMetadataOutcome CopyPhotoMetadata(const std::string& source, const std::string& target, bool profileOnly,
                                   bool withProfile);

// The day a photo was taken, from its EXIF (DateTimeOriginal, else DateTimeDigitized, else
// DateTime), as "YYYY-MM-DD"; "" when it has none Exiv2 can read or the date is not one.
std::string PhotoDateTaken(const std::string& path);

// Removes EXIF, XMP and IPTC from target, keeping its colour profile. Not ok when that could not be
// done. With keepOrientation an EXIF orientation other than 1 stays, alone: for a file whose pixels
// were not turned (a JPEG recompressed as it is), which would else show on its side.
TMetadataOutcome StripPhotoMetadata(const std::string& target, bool keepOrientation = false);

// Gives target the EXIF of block (a TIFF structure), set upright and without its preview as
// CopyPhotoMetadata sets it, in place of any it held; its other metadata stays. Not ok when Exiv2
// failed while rewriting the file.
TMetadataOutcome EmbedExifBlock(const std::string& target, const std::string& block);

// source's EXIF as an encoder embeds it (a TIFF structure, as a PNG's eXIf chunk holds it), set upright
// and without its preview as CopyPhotoMetadata sets it; "" when it has none Exiv2 can read.
std::string UprightExifBlock(const std::string& source);

}  // namespace ornifex
