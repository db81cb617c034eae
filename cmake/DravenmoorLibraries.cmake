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
  cmake_parse_arguments(ARG "" "" "DIRS;LINKS;EXCLUDE" ${ARGN})
  dravenmoor_glob(sources ${ARG_DIRS})
  foreach(file IN LISTS ARG_EXCLUDE)
    list(REMOVE_ITEM sources ${CMAKE_SOURCE_DIR}/${file})
  endforeach()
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
  DIRS render quoral catalogue
  LINKS dravenmoor_sim dravenmoor_platform PkgConfig::GLU Freetype::Freetype)

# Subsystem 9, the game and application shell: what the executable adds on
# top of the other three (settings files, the audio engine, the game object,
# the start-up and main loop), and subsystem 10, the interface, whose screens
# read and change the game object at every turn. The process entry alone
# stays out of it, so that the tests link everything else.
dravenmoor_library(dravenmoor_game
  DIRS game interface
  EXCLUDE game/main.cpp
  LINKS dravenmoor_view dravenmoor_sim dravenmoor_platform PkgConfig::VORBIS PNG::PNG)

# The game itself.
add_executable(dravenmoor ${CMAKE_SOURCE_DIR}/game/main.cpp)
target_link_libraries(dravenmoor PRIVATE dravenmoor_game)
