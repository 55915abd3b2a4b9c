# Dependencies run one way: app → libs/<module> → libs/common → db, demo → textio, spreadsheet → base;
# libs/master is the pattern that the master modules share (their base screen and dialog).
# Fails with the offending lines when
#   - a file under base/ includes anything of ours outside base/,
#   - a file under textio/ or spreadsheet/ includes anything of ours but its own folder and base/,
#   - a file under db/ includes anything but db/, textio/ and base/,
#   - a file under demo/ includes anything under libs/ or app/,
#   - a file under libs/common includes a screen module (libs/<module>) or app/,
#   - a file under libs/<module> includes app/, libs/main_menu, or another module's screen header
#     (a header declaring a class derived from a screen or dialog of libs/common).
# A module may call what another module exports for that purpose (a plain function header).
# Run as: cmake -DSOURCE_DIR=<repository> -P include_graph.cmake
cmake_minimum_required(VERSION 3.25)

file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR}
     ${SOURCE_DIR}/base/*.h ${SOURCE_DIR}/base/*.cpp ${SOURCE_DIR}/db/*.h ${SOURCE_DIR}/db/*.cpp ${SOURCE_DIR}/demo/*.h ${SOURCE_DIR}/demo/*.cpp
     ${SOURCE_DIR}/textio/*.h ${SOURCE_DIR}/textio/*.cpp ${SOURCE_DIR}/spreadsheet/*.h
     ${SOURCE_DIR}/spreadsheet/*.cpp ${SOURCE_DIR}/libs/*.h ${SOURCE_DIR}/libs/*.cpp)

# Screen headers: a class deriving from one of the screen or dialog bases.
set(screen_headers "")
foreach(source IN LISTS sources)
  if(source MATCHES "^libs/([^/]+)/.*\\.h$" AND NOT CMAKE_MATCH_1 MATCHES "^(common|master)$")
    file(STRINGS ${SOURCE_DIR}/${source} derived REGEX "class [A-Za-z_]+ *(final)? *: *public ")
    foreach(line IN LISTS derived)
      if(line MATCHES "public (common::|master::)?[A-Za-z]*(Screen|Dialog|Window)")
        list(APPEND screen_headers ${source})
        break()
      endif()
    endforeach()
  endif()
endforeach()

# The folders that a folder beneath libs/ may include from (its own among them).
set(allowed_base base)
set(allowed_textio base textio)
set(allowed_spreadsheet base spreadsheet)
set(allowed_db base textio db)

set(violations "")
foreach(source IN LISTS sources)
  file(STRINGS ${SOURCE_DIR}/${source} includes REGEX "^#include \"")
  string(REGEX MATCH "^[^/]+" top ${source})
  set(module "")
  if(source MATCHES "^libs/([^/]+)/")
    set(module ${CMAKE_MATCH_1})
  endif()
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^#include \"([^\"]+)\".*" "\\1" included "${line}")
    set(included_module "")
    if(included MATCHES "^libs/([^/]+)/")
      set(included_module ${CMAKE_MATCH_1})
    endif()
    string(REGEX MATCH "^[^/]+" included_top "${included}")
    set(wrong FALSE)
    if(DEFINED allowed_${top} AND NOT included_top IN_LIST allowed_${top})
      set(wrong TRUE)
    elseif(NOT top STREQUAL "libs" AND included MATCHES "^(libs|app)/")
      set(wrong TRUE)
    elseif(module STREQUAL "common" AND (included MATCHES "^app/" OR (included_module AND NOT included_module STREQUAL "common")))
      set(wrong TRUE)
    elseif(module AND NOT module STREQUAL "common")
      if(included MATCHES "^app/" OR included_module STREQUAL "main_menu" AND NOT module STREQUAL "main_menu")
        set(wrong TRUE)
      elseif(included_module AND NOT included_module STREQUAL module AND included IN_LIST screen_headers)
        set(wrong TRUE)
      endif()
    endif()
    if(wrong)
      list(APPEND violations "${source}: ${line}")
    endif()
  endforeach()
endforeach()

list(LENGTH screen_headers screen_count)
if(screen_count EQUAL 0)
  message(FATAL_ERROR "no screen headers found under libs/: the check would prove nothing")
endif()
if(violations)
  list(JOIN violations "\n  " listed)
  message(FATAL_ERROR "Includes against the direction of the dependencies:\n  ${listed}")
endif()
message(STATUS "include graph runs one way (${screen_count} screen headers checked)")
