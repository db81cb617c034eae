# What keeps a build quick without changing what is built. CI builds from a
# clean clone on as few as two cores.

# A compiler cache, when installed, makes recompiling an unchanged source
# (another clone, another branch, a fresh build folder) almost free. A
# launcher given on the command line is kept.
option(DRAVENMOOR_CCACHE "Compile through ccache when it is installed" ON)
find_program(DRAVENMOOR_CCACHE_PROGRAM ccache)
if(DRAVENMOOR_CCACHE AND DRAVENMOOR_CCACHE_PROGRAM)
  foreach(lang C CXX)
    if(NOT CMAKE_${lang}_COMPILER_LAUNCHER)
      set(CMAKE_${lang}_COMPILER_LAUNCHER ${DRAVENMOOR_CCACHE_PROGRAM})
    endif()
  endforeach()
endif()

# LLVM's linker, when installed, links the sanitized test programs with their
# debug information several times faster than the default one.
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld DRAVENMOOR_HAS_LLD)
if(DRAVENMOOR_HAS_LLD)
  add_link_options(-fuse-ld=lld)
endif()
