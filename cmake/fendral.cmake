# One static library per source folder: every .cpp below the folder is part of it, so adding a
# file needs no edit here. The folder's parent is the include root ("platform/core/currency.h").
# EXCLUDE names subfolders that belong to another target (a library's ui/ folder).
function(fendral_library name dir)
  cmake_parse_arguments(ARG "" "" "DEPS;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h ${dir}/*.qrc)
  foreach(sub ${ARG_EXCLUDE})
    list(FILTER srcs EXCLUDE REGEX "^${dir}/${sub}/")
  endforeach()
  add_library(${name} STATIC ${srcs} ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# One test program per test file (so that a file being written cannot stop the others from
# building); each TEST becomes its own CTest case.
function(fendral_tests prefix dir)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${dir}/*_test.cpp)
  foreach(src ${srcs})
    get_filename_component(n ${src} NAME_WE)
    set(target ${prefix}_${n})
    add_executable(${target} ${src})
    target_link_libraries(${target} PRIVATE test_support ${ARG_DEPS})
    gtest_discover_tests(${target}
      WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
      PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=offscreen
      DISCOVERY_TIMEOUT 60)
  endforeach()
endfunction()
