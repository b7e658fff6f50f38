# The fuzz targets, shared by the libFuzzer build (fuzz/CMakeLists.txt, clang) and the
# replay tests of the normal suite (tests/CMakeLists.txt). Target NAME is
# fuzz/NAME_fuzz.cpp, seeded from fuzz/corpus/NAME; the inputs that once crashed it are
# kept in fuzz/crashes/NAME.
set(SHARP_EYES_FUZZ_TARGETS master_table layout plist save_loader script png_bands)

# Adds the sources and libraries of one target to an executable made elsewhere.
function(sharp_eyes_fuzz_target executable name root)
  target_sources(${executable} PRIVATE ${root}/fuzz/${name}_fuzz.cpp)
  # The engine's own headers too: the banded-picture reader is not part of its interface.
  target_include_directories(${executable} PRIVATE ${root}/fuzz ${root}/engine/src)
  target_link_libraries(${executable} PRIVATE sharp_eyes_app game stage)
  target_compile_definitions(${executable} PRIVATE FUZZ_ASSETS_DIR="${root}/assets")
endfunction()
