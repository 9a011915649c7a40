# An "area" is one folder of sources compiled into an object library, so that
# the deliverables can combine areas and each area's tests can link only what
# they need.
#
#   torvik_area(NAME platform_cad_core DIR platform/cad/core [RECURSE] [DEPS ...] [LIBS ...])
#
# RECURSE takes the sources of the folder's subfolders too, for a subsystem
# whose folder groups its concepts in subfolders.
function(torvik_area)
  cmake_parse_arguments(A "RECURSE" "NAME;DIR" "DEPS;LIBS" ${ARGN})
  if(A_RECURSE)
    file(GLOB_RECURSE _src CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${A_DIR}/*.cpp)
  else()
    file(GLOB _src CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${A_DIR}/*.cpp)
  endif()
  if(NOT _src)
    # An area with headers only so far.
    add_library(${A_NAME} INTERFACE)
    target_include_directories(${A_NAME} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${A_NAME} INTERFACE ${A_DEPS} ${A_LIBS})
  else()
    add_library(${A_NAME} OBJECT ${_src})
    target_include_directories(${A_NAME} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${A_NAME} PUBLIC ${A_DEPS} ${A_LIBS})
  endif()
  set_property(GLOBAL APPEND PROPERTY TORVIK_AREAS ${A_NAME})
endfunction()

# The object files of an area and of every area it depends on, for linking a
# test executable without the shared libraries.
function(torvik_area_objects OUT)
  set(_all)
  foreach(_a ${ARGN})
    get_target_property(_type ${_a} TYPE)
    if(_type STREQUAL "OBJECT_LIBRARY")
      list(APPEND _all $<TARGET_OBJECTS:${_a}>)
    endif()
  endforeach()
  set(${OUT} ${_all} PARENT_SCOPE)
endfunction()

# A GoogleTest executable from every *_test.cpp in a folder, linked against the
# named areas (their objects directly) and discovered by CTest.
#
#   torvik_test_dir(NAME test_platform_cad DIR tests/platform/cad AREAS ...)
function(torvik_test_dir)
  cmake_parse_arguments(T "" "NAME;DIR" "AREAS;LIBS" ${ARGN})
  file(GLOB _src CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${T_DIR}/*.cpp)
  if(NOT _src)
    return()
  endif()
  torvik_area_objects(_objs ${T_AREAS})
  add_executable(${T_NAME} ${_src} ${_objs})
  target_include_directories(${T_NAME} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${T_NAME} PRIVATE ${T_AREAS} ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_compile_definitions(${T_NAME} PRIVATE
    TORVIK_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    TORVIK_BINARY_DIR="${PROJECT_BINARY_DIR}")
  include(GoogleTest)
  gtest_discover_tests(${T_NAME} WORKING_DIRECTORY ${PROJECT_BINARY_DIR} DISCOVERY_TIMEOUT 60)
endfunction()
