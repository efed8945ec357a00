#include "engine/PhotoMetadata.h"

#include <exiv2/exiv2.hpp>

namespace ornifex {

namespace {

// Exiv2 0.27 hands images out in std::auto_ptr, which this file alone is allowed to name.
using ImagePtr = Exiv2::Image::AutoPtr;

ImagePtr Open(const std::string& path) {
    ImagePtr image = Exiv2::ImageFactory::open(path);
    image->readMetadata();
    return image;
}

template <typename Step>
void Try(const Step& step) {
    try {
        step();
    } catch (const std::exception&) {
    }
}

void Clear(Exiv2::Image& image) {
    Try([&] { image.clearExifData(); });
    Try([&] { image.clearXmpData(); });
    Try([&] { image.clearIptcData(); });
    Try([&] { image.clearComment(); });
}

void Upright(Exiv2::ExifData& exif, Exiv2::XmpData& xmp) {
    const Exiv2::ExifKey orientation("Exif.Image.Orientation");
    if (exif.findKey(orientation) != exif.end()) exif["Exif.Image.Orientation"] = uint16_t(1);
    Exiv2::ExifThumb(exif).erase();
    const Exiv2::XmpKey xmpOrientation("Xmp.tiff.Orientation");
    if (xmp.findKey(xmpOrientation) != xmp.end()) xmp["Xmp.tiff.Orientation"] = "1";
}

}  // namespace

bool CopyPhotoMetadata(const std::string& source, const std::string& target, bool profileOnly,
                       bool withProfile) {
    ImagePtr from;
    try {
        from = Open(source);
    } catch (const std::exception&) {
        // Nothing to copy; what the tool wrote itself still goes when only the profile may stay.
        return !profileOnly || StripPhotoMetadata(target);
    }
    try {
        ImagePtr to = Open(target);
        // What the tool wrote itself goes first, so that only the source's, set upright, remains.
        Clear(*to);
        if (withProfile && from->iccProfileDefined()) {
            Exiv2::DataBuf profile(from->iccProfile()->pData_, from->iccProfile()->size_);
            to->setIccProfile(profile, false);
        }
        if (!profileOnly) {
            Exiv2::ExifData exif = from->exifData();
            Exiv2::XmpData xmp = from->xmpData();
            Upright(exif, xmp);
            // Each kind only where the format holds it (a WEBP holds no IPTC).
            Try([&] {
                if (!exif.empty()) to->setExifData(exif);
            });
            Try([&] {
                if (!xmp.empty()) to->setXmpData(xmp);
            });
            Try([&] {
                if (!from->iptcData().empty()) to->setIptcData(from->iptcData());
            });
        }
        to->writeMetadata();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool StripPhotoMetadata(const std::string& target) {
    try {
        ImagePtr image = Open(target);
        Clear(*image);
        image->writeMetadata();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace ornifex
