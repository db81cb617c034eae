# Libraries follow what can run where, not one per folder:
#   dravenmoor_platform  our stand-in for the Windows facilities (lowest)
#   dravenmoor_sim       everything that runs without window, GPU or sound
#   dravenmoor_view      what draws or plays
# Each gathers the sources of its folders, so adding a file needs no edit here.

function(dravenmoor_glob out)
  set(files)
  foreach(dir IN LISTS ARGN)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND files ${found})
  endforeach()
  set(${out} ${files} PARENT_SCOPE)
endfunction()

# A library exists once its first source does; until then it is an interface
# target so that dependants can name it already.
function(dravenmoor_library name)
  cmake_parse_arguments(ARG "" "" "DIRS;LINKS" ${ARGN})
  dravenmoor_glob(sources ${ARG_DIRS})
  if(sources)
    add_library(${name} STATIC ${sources})
    dravenmoor_unity(${name})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_LINKS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_LINKS})
  endif()
endfunction()

include(DravenmoorPlatform OPTIONAL)
if(NOT TARGET dravenmoor_platform)
  dravenmoor_library(dravenmoor_platform DIRS platform LINKS Threads::Threads)
endif()

dravenmoor_library(dravenmoor_sim
  DIRS core worldgen lands world net speech
  LINKS dravenmoor_platform SQLite::SQLite3 ZLIB::ZLIB TBB::tbb pugixml::pugixml Threads::Threads)

dravenmoor_library(dravenmoor_view
  DIRS render quoral interface catalogue
  LINKS dravenmoor_sim dravenmoor_platform PkgConfig::GLU Freetype::Freetype)

# Subsystem 9, the game and application shell: what the executable adds on
# top of the other three (settings files, the audio engine, the game object).
dravenmoor_library(dravenmoor_game
  DIRS game
  LINKS dravenmoor_view dravenmoor_sim dravenmoor_platform PkgConfig::VORBIS)
