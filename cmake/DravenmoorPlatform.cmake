# The platform library: every source under platform/, with what its parts
# are built on. The GPU device needs GL 4.5 core and EGL (Mesa in CI).
find_package(OpenGL REQUIRED COMPONENTS OpenGL EGL)
# The window, input and audio layers stand on SDL2.
find_package(SDL2 REQUIRED)
# The player's identity is an Ed25519 key pair.
pkg_check_modules(SODIUM REQUIRED IMPORTED_TARGET libsodium)
# Peers talk over UDP through ENet.
pkg_check_modules(ENET REQUIRED IMPORTED_TARGET libenet)

dravenmoor_glob(platform_sources platform)
add_library(dravenmoor_platform STATIC ${platform_sources})
dravenmoor_unity(dravenmoor_platform)
target_include_directories(dravenmoor_platform PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(dravenmoor_platform PUBLIC OpenGL::OpenGL OpenGL::EGL SDL2::SDL2
                      PkgConfig::SODIUM PkgConfig::ENET Threads::Threads)
# ENet's library calls enet_socket_send through the symbol table: the
# transport's definition (platform/online/datagram_hook.cpp) takes its place
# when a program exports it.
target_link_options(dravenmoor_platform INTERFACE "LINKER:--export-dynamic-symbol=enet_socket_send")
