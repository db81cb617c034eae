# Unity builds. Under the sanitizers a clean build spends most of its time
# parsing the same headers and compiling the same inline functions and
# template instances (the standard library, GoogleTest, TBB) once per source.
# Compiling a folder's sources a few at a time as one translation unit does
# that work once per batch, which is what keeps a clean build on two cores
# within CI's limit as the tree grows.
#
# Batches never cross a folder: each folder (room) of a target is cut, in name
# order, into batches of DRAVENMOOR_UNITY_BATCH sources. Sources in one batch
# share one translation unit, so two of them must not define the same name at
# namespace scope, anonymous namespaces and `static` functions included. When
# they do (the compiler says "redefinition" of something both define), either
# give one of the names a more precise name, or build the source alone by
# adding its path to dravenmoor_unity_alone below; that sets
# SKIP_UNITY_BUILD_INCLUSION on it. Configure with -DDRAVENMOOR_UNITY=OFF to
# compile every source on its own (quicker rebuilds while editing one file).

option(DRAVENMOOR_UNITY "Compile each folder's sources in batches" ON)
set(DRAVENMOOR_UNITY_BATCH 8 CACHE STRING "Sources per unity batch")

# Sources compiled on their own, relative to the source root.
set(dravenmoor_unity_alone
  core/rules/creature_stats.cpp
  lands/mission_sites.cpp
  tests/core/rules/creature_stats_test.cpp
  tests/game/options_test.cpp
  tests/lands/land_queries_test.cpp
  tests/lands/population/place_population_test.cpp
  tests/lands/site_kind_test.cpp
  tests/platform/window_test.cpp
  tests/platform/x_display.cpp
  tests/world/zone_test.cpp
  tests/worldgen/places/village_layout_test.cpp
  worldgen/buildings/cell_structures.cpp
  worldgen/buildings/field_cells.cpp
  worldgen/buildings/tower_structure.cpp
  worldgen/painter/painter_shapes.cpp
  worldgen/plants/palms_stumps_logs.cpp
  worldgen/plants/plant_strokes.cpp
  worldgen/places/village_layout.cpp
  worldgen/plants/tree_species.cpp
)

# Puts the .cpp sources of `target` into per-folder batches.
function(dravenmoor_unity target)
  if(NOT DRAVENMOOR_UNITY)
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  get_target_property(target_dir ${target} SOURCE_DIR)
  set(folders)
  foreach(source IN LISTS sources)
    if(NOT source MATCHES "\\.cpp$")
      continue()
    endif()
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${target_dir} NORMALIZE)
    cmake_path(RELATIVE_PATH source BASE_DIRECTORY ${CMAKE_SOURCE_DIR} OUTPUT_VARIABLE relative)
    cmake_path(GET relative PARENT_PATH folder)
    string(MAKE_C_IDENTIFIER "f_${folder}" key)
    if(NOT DEFINED members_${key})
      list(APPEND folders ${key})
    endif()
    list(APPEND members_${key} ${source})
  endforeach()
  foreach(key IN LISTS folders)
    list(SORT members_${key})
    list(LENGTH members_${key} count)
    # Even batches: 9 sources at 8 a batch become 5 and 4, not 8 and 1. A
    # source built alone still counts here, so taking one out of its batch
    # moves no other.
    math(EXPR batches "(${count} + ${DRAVENMOOR_UNITY_BATCH} - 1) / ${DRAVENMOOR_UNITY_BATCH}")
    set(index 0)
    foreach(source IN LISTS members_${key})
      math(EXPR batch "${index} * ${batches} / ${count}")
      math(EXPR index "${index} + 1")
      cmake_path(RELATIVE_PATH source BASE_DIRECTORY ${CMAKE_SOURCE_DIR} OUTPUT_VARIABLE relative)
      get_source_file_property(skip ${source} TARGET_DIRECTORY ${target} SKIP_UNITY_BUILD_INCLUSION)
      # A source with definitions of its own cannot share a translation unit.
      get_source_file_property(definitions ${source} TARGET_DIRECTORY ${target} COMPILE_DEFINITIONS)
      if(count LESS 2 OR skip OR definitions OR relative IN_LIST dravenmoor_unity_alone)
        set_source_files_properties(${source} TARGET_DIRECTORY ${target} PROPERTIES
                                    SKIP_UNITY_BUILD_INCLUSION ON)
      else()
        set_source_files_properties(${source} TARGET_DIRECTORY ${target} PROPERTIES
                                    UNITY_GROUP "${key}_${batch}")
      endif()
    endforeach()
  endforeach()
  # A test fixture in an anonymous namespace is fine in its own source; only
  # because the batch includes that source does g++ think it is in a header.
  target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
endfunction()
