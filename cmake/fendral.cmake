# One static library per source folder: every .cpp below the folder is part of it, so adding a
# file needs no edit here. The folder's parent is the include root ("platform/core/currency.h").
#
# A subsystem folder holds two libraries: its core (routines, data, formats, file writers) at the
# top of the folder, and its windows in the folder's ui/ subfolder. The core's glob leaves ui/ out,
# and a core library links no Qt Widgets, so a window reached from a routine fails the build:
#   fendral_library(clients    ${CMAKE_CURRENT_SOURCE_DIR}    DEPS foundation)
#   fendral_library(clients_ui ${CMAKE_CURRENT_SOURCE_DIR}/ui DEPS clients foundation_ui)
function(fendral_library name dir)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h ${dir}/*.qrc)
  list(FILTER srcs EXCLUDE REGEX "^${dir}/ui/")
  add_library(${name} STATIC ${srcs} ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# One test program per test file (so that a file being written cannot stop the others from
# building); each TEST becomes its own CTest case. Core tests (tests/<folder>/) link the core
# libraries and `test_support`, and run in a QGuiApplication; window tests (tests/<folder>/ui/,
# flag UI) link the ui libraries and `test_support_ui`, and run in a QApplication. A list in
# fendral_test_properties_<file name> adds CTest properties to the cases of that file.
function(fendral_tests prefix dir)
  cmake_parse_arguments(ARG "UI" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${dir}/*_test.cpp)
  if(ARG_UI)
    set(support test_support_ui)
    set(main ${CMAKE_SOURCE_DIR}/tests/main/test_main_ui.cpp)
  else()
    list(FILTER srcs EXCLUDE REGEX "^${dir}/ui/")
    set(support test_support)
    set(main ${CMAKE_SOURCE_DIR}/tests/main/test_main.cpp)
  endif()
  foreach(src ${srcs})
    get_filename_component(n ${src} NAME_WE)
    set(target ${prefix}_${n})
    add_executable(${target} ${src} ${main})
    target_link_libraries(${target} PRIVATE ${support} ${ARG_DEPS})
    # The test main exports these so tests find the source tree and the laid-out program folder.
    target_compile_definitions(${target} PRIVATE
      FENDRAL_SOURCE_DIR_DEFAULT="${CMAKE_SOURCE_DIR}"
      FENDRAL_APP_DIR_DEFAULT="${FENDRAL_APP_DIR}")
    gtest_discover_tests(${target}
      WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
      PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=offscreen ${fendral_test_properties_${n}}
      DISCOVERY_TIMEOUT 60)
  endforeach()
endfunction()
