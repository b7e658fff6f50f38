# The desktop build's libraries, from the Debian packages (the web build has its own in
# web_libraries.cmake under the same target names). The game and the fuzz targets use it.
find_package(PkgConfig REQUIRED)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(SDL2_IMAGE REQUIRED IMPORTED_TARGET SDL2_image)
pkg_check_modules(SDL2_TTF REQUIRED IMPORTED_TARGET SDL2_ttf)
pkg_check_modules(SDL2_MIXER REQUIRED IMPORTED_TARGET SDL2_mixer)
pkg_check_modules(LIBPNG REQUIRED IMPORTED_TARGET libpng)
find_package(pugixml REQUIRED)
find_package(ZLIB REQUIRED)
