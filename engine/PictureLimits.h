#pragma once
// What a picture may cost ImageMagick, read off its size before anything is decoded, and the
// pictures and pages refused before a tool starts: beyond ImageMagick's own limits a tool fails
// anyway, but only after it has decoded into memory (a 34-byte WEBP claims 16383 x 16383 pixels and
// takes 2 GB before ImageMagick refuses it) or Ghostscript has written the whole page to disk.
// Pure functions; any thread.
#include <optional>

#include "engine/ConversionResult.h"
#include "engine/GhostscriptParams.h"
#include "engine/MagickResources.h"
#include "engine/PictureSize.h"

namespace ornifex {

// How a conversion takes a picture's frames: the first alone, every frame as stored (a GIF
// output), or every frame merged onto the full canvas (a WEBP output's "-coalesce").
enum class TFrameUse { First, All, AllMerged };

// ImageMagick 6 (Q16) keeps 8 bytes a pixel, and a resize or a merge holds a second copy.
inline constexpr unsigned long long kBytesPerPixel = 16;
// What each frame costs ImageMagick beyond its pixels: about 28 KiB read, 55 KiB written as GIF
// (100000 frames of one pixel took it to 5.5 GB).
inline constexpr unsigned long long kBytesPerFrame = 64ull << 10;

// The bytes ImageMagick may take at its peak for the picture scaled to targetWidth (0: its own
// size); 0 when the size is not known.
unsigned long long PictureMemoryNeed(const TPictureSize& size, TFrameUse use,
                                     unsigned long long targetWidth = 0);

// What a PDF page may take: ImageMagick reading its 384 dots-per-inch bitmap; 0 for an unknown size.
unsigned long long PageMemoryNeed(const TPageBox& box);

// Why the picture cannot convert, or nothing: TooLarge when a frame (or the merged canvas) is
// wider, taller or of more pixels than ImageMagick takes; TooManyFrames when all its frames' pixels
// are more than ImageMagick's memory, map and disk caches hold together, its frames more than its
// frame list takes, or they need more than memory bytes (0: no bound). limits are the ones the tool will run
// with (LimitsForShare).
std::optional<TConversionResult> PictureRefusal(const TPictureSize& size, TFrameUse use,
                                                const TMagickResources& limits, unsigned long long memory,
                                                unsigned long long targetWidth = 0);

// PageTooLarge when page's bitmap at 384 dots per inch is wider, taller or of more pixels than
// ImageMagick takes, else nothing. A page of unknown size is not refused.
std::optional<TConversionResult> PageRefusal(int page, const TPageBox& box, const TMagickResources& limits);

}  // namespace ornifex
