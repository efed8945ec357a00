#pragma once
// Reading how a TIFF lays out its first picture, for the layouts ImageMagick 6 decodes wrongly
// without a word. Callable from any thread; keeps no state.
#include <string>

namespace ornifex {

// True when path is a TIFF whose first picture is grey with extra samples (transparency) that
// ImageMagick 6.9 reads as another picture: with the samples in separate planes it makes an
// opaque RGB image of grey and alpha (libtiff's minisblack-2c-8b-alpha.tiff turns green), and
// with white as zero it drops the inversion. False for anything else, a file that cannot be read
// included: ImageMagick then says what is wrong itself.
bool IsMisreadGreyAlphaTiff(const std::string& path);

}  // namespace ornifex
