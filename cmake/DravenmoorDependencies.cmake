# Every dependency comes from a Debian package; nothing is downloaded.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(ZLIB REQUIRED)
find_package(PNG REQUIRED)
# The scene library's scalable fonts.
find_package(Freetype REQUIRED)
find_package(TBB REQUIRED)
# The speech dictionary is XML.
find_package(pugixml REQUIRED)
find_package(GTest REQUIRED)
# Music is streamed from Ogg Vorbis; the encoder makes test and fuzz fixtures.
pkg_check_modules(VORBIS REQUIRED IMPORTED_TARGET vorbisfile vorbisenc vorbis ogg)
# The scene library triangulates filled outlines with GLU's tessellator.
pkg_check_modules(GLU REQUIRED IMPORTED_TARGET glu)
