# The system's subsystems, each an area over the platform, and the two
# deliverables: the library torvikcore (foundation, extraction, engine, ui,
# checks) and the host's plug-in torvikcmd.xqx (hostcmd), which binds
# torvikcore at run time and does not link it.

torvik_area(NAME foundation DIR foundation DEPS torvikplatform)
torvik_area(NAME extraction DIR extraction DEPS foundation torvikplatform)
torvik_area(NAME engine     DIR engine     RECURSE DEPS extraction foundation torvikplatform)
torvik_area(NAME checks     DIR checks     DEPS engine extraction foundation torvikplatform)
torvik_area(NAME ui         DIR ui         RECURSE DEPS engine checks extraction foundation torvikplatform)
torvik_area(NAME hostcmd    DIR hostcmd    DEPS torvikplatform)
if(TARGET hostcmd)
  # The plug-in exports its module entry alone.
  get_target_property(_hostcmd_type hostcmd TYPE)
  if(_hostcmd_type STREQUAL "OBJECT_LIBRARY")
    set_target_properties(hostcmd PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  endif()
endif()

set(TORVIK_CORE_AREAS foundation extraction engine checks ui)
torvik_area_objects(_core_objs ${TORVIK_CORE_AREAS})
if(_core_objs)
  add_library(torvikcore SHARED ${_core_objs})
  target_include_directories(torvikcore PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(torvikcore PUBLIC torvikplatform)
endif()

torvik_area_objects(_cmd_objs hostcmd)
if(_cmd_objs)
  add_library(torvikcmd MODULE ${_cmd_objs})
  set_target_properties(torvikcmd PROPERTIES PREFIX "" SUFFIX ".xqx" OUTPUT_NAME torvikcmd)
  target_link_libraries(torvikcmd PRIVATE torvikplatform ${CMAKE_DL_LIBS})
endif()
