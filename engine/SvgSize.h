#pragma once
// An SVG's own width, read from its root element's width or viewBox without rendering it. The file
// is outside input: only its first bytes are read, nothing it declares is expanded, and anything
// unexpected gives "unknown". Pure; any thread.
#include <string>
#include <string_view>

namespace ornifex {

// The width in pixels at 96 dots per inch (ImageMagick's base density for SVG) that the root <svg>
// element of text declares: its width attribute in px, in, cm, mm, pt or pc, else (none, or a
// percentage) its viewBox's width. 0 when it declares none that can be read.
double SvgWidthOfText(std::string_view text);

// The same for the file at path, of which at most the first megabyte is read.
double SvgWidth(const std::string& path);

}  // namespace ornifex
