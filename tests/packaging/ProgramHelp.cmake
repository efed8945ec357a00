# cmake -DPROGRAM=... -DMANUAL=... -P ProgramHelp.cmake
# --help and --version are answered on the terminal: without any display they must not reach the
# toolkit (which would abort), and with one they must open no window (which would never end).
foreach(platform none offscreen)
  if(platform STREQUAL none)
    set(env --unset=QT_QPA_PLATFORM)
  else()
    set(env QT_QPA_PLATFORM=offscreen)
  endif()
  foreach(option help version)
    execute_process(
      COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY ${env} ${PROGRAM} --${option}
      RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
    if(NOT rc EQUAL 0 OR NOT err STREQUAL "")
      message(FATAL_ERROR "ornifex --${option} (platform ${platform}) ended with ${rc}: ${out}${err}")
    endif()
    set(${option} "${out}")
  endforeach()
endforeach()
if(NOT "${version}" MATCHES "^ornifex [0-9]+\\.[0-9]+\\.[0-9]+\n$")
  message(FATAL_ERROR "ornifex --version printed: ${version}")
endif()
# Each option the help names is described in the manual page too.
file(READ ${MANUAL} manual)
string(REPLACE "\\-" "-" manual "${manual}")
foreach(option /auto --install-file-manager-actions --remove-file-manager-actions --help --version)
  string(FIND "${help}" "${option}" in_help)
  string(FIND "${manual}" "${option}" in_manual)
  if(in_help EQUAL -1 OR in_manual EQUAL -1)
    message(FATAL_ERROR "${option} is missing from the help (${in_help}) or the manual page (${in_manual}): ${help}")
  endif()
endforeach()
