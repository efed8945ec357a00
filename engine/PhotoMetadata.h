#pragma once
// What a photo carries besides its pixels: EXIF (camera, date, place), XMP, IPTC and the colour
// profile, carried over to an output that a tool wrote without it, or taken out. Exiv2 does the
// reading and writing. Any thread; nothing here throws.
#include <string>

namespace ornifex {

// Replaces target's EXIF, XMP and IPTC (what the tool wrote) with source's, and with withProfile
// gives it source's colour profile (else target keeps the one the tool chose to write, or none). The pixels
// were turned upright already, so the orientation becomes 1 and the EXIF thumbnail, which would still show
// the old one, is dropped. With profileOnly only the colour profile goes over. False when target could not be
// written; a source Exiv2 cannot read leaves target as the tool wrote it (less its metadata with profileOnly)
// and is no failure.
bool CopyPhotoMetadata(const std::string& source, const std::string& target, bool profileOnly,
                       bool withProfile);

// Removes EXIF, XMP and IPTC from target, keeping its colour profile. False when it could not be written.
bool StripPhotoMetadata(const std::string& target);

}  // namespace ornifex
