# The libraries of the web build, from the sysroot that scripts/web-sysroot builds
# (SHARP_EYES_WEB_SYSROOT), under the same target names as the desktop's packages. The
# archives are linked by path: emcc's own -lSDL2_* names would reach for its download-only
# ports.
if(NOT SHARP_EYES_WEB_SYSROOT OR NOT EXISTS "${SHARP_EYES_WEB_SYSROOT}/lib/libSDL2.a")
  message(FATAL_ERROR "SHARP_EYES_WEB_SYSROOT must name the sysroot scripts/web-sysroot built")
endif()

function(sharp_eyes_web_library target)
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  set(archives)
  foreach(name ${ARGN})
    list(APPEND archives "${SHARP_EYES_WEB_SYSROOT}/lib/lib${name}.a")
  endforeach()
  set_target_properties(${target} PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${SHARP_EYES_WEB_SYSROOT}/include/SDL2;${SHARP_EYES_WEB_SYSROOT}/include"
    INTERFACE_LINK_LIBRARIES "${archives}")
endfunction()

sharp_eyes_web_library(PkgConfig::SDL2 SDL2)
sharp_eyes_web_library(PkgConfig::SDL2_IMAGE SDL2_image webp)
sharp_eyes_web_library(PkgConfig::SDL2_TTF SDL2_ttf freetype)
sharp_eyes_web_library(PkgConfig::SDL2_MIXER SDL2_mixer)
sharp_eyes_web_library(pugixml::pugixml pugixml)
sharp_eyes_web_library(ZLIB::ZLIB z)
