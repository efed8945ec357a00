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
set(ORNIFEX_DJXL_TARGET /usr/bin/djxl CACHE FILEPATH "Program behind vendor/djxl")

function(ornifex_vendor_links dir)
  file(MAKE_DIRECTORY ${dir})
  foreach(pair "magick=${ORNIFEX_MAGICK_TARGET}" "cjpeg=${ORNIFEX_CJPEG_TARGET}" "gs=${ORNIFEX_GS_TARGET}"
          "djxl=${ORNIFEX_DJXL_TARGET}")
    string(REPLACE "=" ";" parts ${pair})
    list(GET parts 0 name)
    list(GET parts 1 target)
    file(REMOVE ${dir}/${name})
    file(CREATE_LINK ${target} ${dir}/${name} SYMBOLIC)
  endforeach()
endfunction()
