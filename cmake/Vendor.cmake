# The program finds its tools in vendor/ beside its executable. On Linux these
# are links to the distribution's own binaries, not to whatever PATH finds first.
if(EXISTS /usr/bin/magick)
  set(_magick_default /usr/bin/magick)
else()
  set(_magick_default /usr/bin/convert)
endif()
set(ORNIFEX_MAGICK_TARGET ${_magick_default} CACHE FILEPATH "Program behind vendor/magick")
set(ORNIFEX_CJPEG_TARGET /usr/bin/cjpeg CACHE FILEPATH "Program behind vendor/cjpeg")
set(ORNIFEX_GS_TARGET /usr/bin/gs CACHE FILEPATH "Program behind vendor/gs")
# The encoders of AVIF and HEIC (libheif-examples) and of JPEG XL (libjxl-tools), and JPEG XL's
# decoder. A link whose program is missing is made all the same: the program finds at its start
# which formats it can write.
set(ORNIFEX_HEIF_ENC_TARGET /usr/bin/heif-enc CACHE FILEPATH "Program behind vendor/heif-enc")
set(ORNIFEX_CJXL_TARGET /usr/bin/cjxl CACHE FILEPATH "Program behind vendor/cjxl")
set(ORNIFEX_DJXL_TARGET /usr/bin/djxl CACHE FILEPATH "Program behind vendor/djxl")
set(ORNIFEX_VENDOR_LINKS
    "magick=${ORNIFEX_MAGICK_TARGET}" "cjpeg=${ORNIFEX_CJPEG_TARGET}" "gs=${ORNIFEX_GS_TARGET}"
    "heif-enc=${ORNIFEX_HEIF_ENC_TARGET}" "cjxl=${ORNIFEX_CJXL_TARGET}" "djxl=${ORNIFEX_DJXL_TARGET}")

function(ornifex_vendor_links dir)
  file(MAKE_DIRECTORY ${dir})
  foreach(pair ${ORNIFEX_VENDOR_LINKS})
    string(REPLACE "=" ";" parts ${pair})
    list(GET parts 0 name)
    list(GET parts 1 target)
    file(REMOVE ${dir}/${name})
    file(CREATE_LINK ${target} ${dir}/${name} SYMBOLIC)
  endforeach()
endfunction()
