# The same sources are compiled in three flavours, and every layer is one library in each:
#   firmware  freestanding, for the flash image
#   host      for the tests, under the sanitizers (and instrumented for libFuzzer in a VORLAN_FUZZ tree)
#   bench     the firmware's own machine code, linked for measurements on the host

option(VORLAN_FUZZ "Instrument the host flavour for libFuzzer; needs clang" OFF)

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
set(CMAKE_OPTIMIZE_DEPENDENCIES ON)
set(CMAKE_CXX_ARCHIVE_CREATE "<CMAKE_AR> qcT <TARGET> <OBJECTS>")
set(CMAKE_CXX_ARCHIVE_APPEND "<CMAKE_AR> qT <TARGET> <OBJECTS>")
set(VORLAN_FLAVOURS firmware host bench)
set(VORLAN_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
set(VORLAN_PYTHON /usr/bin/python3)

# No object carries the path of the checkout that built it (see cmake/relative_paths), so ccache, which hashes the
# paths inside the checkout and the build folder as the prefix maps name it, serves every checkout from the same objects.
add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}/=)
set(CMAKE_CXX_COMPILER_LAUNCHER ${PROJECT_SOURCE_DIR}/cmake/relative_paths ${PROJECT_SOURCE_DIR})
find_program(VORLAN_CCACHE ccache)
if(VORLAN_CCACHE)
  list(APPEND CMAKE_CXX_COMPILER_LAUNCHER env CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} CCACHE_DEPEND=1 ${VORLAN_CCACHE})
endif()

foreach(Library IN ITEMS freetype png16 z lzma bearssl)
  find_library(VORLAN_ARCHIVE_${Library} lib${Library}.a REQUIRED)
  list(APPEND VORLAN_ARCHIVES ${VORLAN_ARCHIVE_${Library}})
endforeach()
find_path(VORLAN_FREETYPE_HEADERS ft2build.h PATH_SUFFIXES freetype2 REQUIRED)

foreach(Flavour IN LISTS VORLAN_FLAVOURS)
  add_library(${Flavour}_flavour INTERFACE)
  target_include_directories(${Flavour}_flavour INTERFACE ${PROJECT_SOURCE_DIR} ${VORLAN_GENERATED_DIR})
  target_include_directories(${Flavour}_flavour SYSTEM INTERFACE ${VORLAN_FREETYPE_HEADERS})
  target_compile_options(${Flavour}_flavour INTERFACE -Wall -Wextra -Werror -Wno-missing-field-initializers
                         -fno-rtti -fno-exceptions -fno-strict-aliasing -ffunction-sections -fdata-sections)
  # g++ 12 raises these falsely inside std::optional, std::string and std::vector; the sanitizers cover the real cases.
  target_compile_options(${Flavour}_flavour INTERFACE
                         "$<$<CXX_COMPILER_ID:GNU>:-Wno-maybe-uninitialized;-Wno-restrict;-Wno-stringop-overflow;-Wno-array-bounds>")
endforeach()

foreach(Flavour IN ITEMS firmware bench)
  target_compile_options(${Flavour}_flavour INTERFACE -fpie -fvisibility=hidden -mno-red-zone -fno-stack-protector
                         -fno-asynchronous-unwind-tables -fno-threadsafe-statics -fcf-protection=none -fno-math-errno)
endforeach()
# Optimised as one program at link time, the driver is 8 % smaller, and every boot unpacks all of it. The archives
# then need the compiler's own archiver, which indexes the symbols inside its objects.
target_compile_options(firmware_flavour INTERFACE -flto=auto)
target_link_options(firmware_flavour INTERFACE -flto=auto)
set(CMAKE_AR ${CMAKE_CXX_COMPILER_AR})
set(CMAKE_RANLIB ${CMAKE_CXX_COMPILER_RANLIB})

set(Sanitizers -fsanitize=address,undefined -fno-sanitize=vptr -fno-sanitize-recover=all)
if(VORLAN_FUZZ)
  list(APPEND Sanitizers -fsanitize=fuzzer-no-link -fno-sanitize=function)
endif()
target_compile_options(host_flavour INTERFACE -g1 -fno-omit-frame-pointer -D_GLIBCXX_ASSERTIONS ${Sanitizers})
target_link_options(host_flavour INTERFACE ${Sanitizers})
foreach(Flavour IN ITEMS host bench)
  target_link_options(${Flavour}_flavour INTERFACE -fuse-ld=mold -Wl,--gc-sections)
  target_link_libraries(${Flavour}_flavour INTERFACE ${VORLAN_ARCHIVES} brotlidec)
endforeach()

# Every byte of the image is unpacked at each boot, so only the platform, with its pixel loops, is built for speed.
set(VORLAN_OPTIMISE_firmware -Os)
set(VORLAN_OPTIMISE_firmware_platform -O2)
set(VORLAN_OPTIMISE_host -O0)
set(VORLAN_OPTIMISE_host_platform -O1)
set(VORLAN_OPTIMISE_bench ${VORLAN_OPTIMISE_firmware})
set(VORLAN_OPTIMISE_bench_platform ${VORLAN_OPTIMISE_firmware_platform})

# Every target that makes headers is added to this one, which all compiling waits for.
add_custom_target(generated_headers)

# Makes Target one of the given flavour.
function(vorlan_flavour Target Flavour)
  target_link_libraries(${Target} PRIVATE ${Flavour}_flavour)
  if(Target MATCHES "^(platform|host_uefi)\\.")
    target_compile_options(${Target} PRIVATE ${VORLAN_OPTIMISE_${Flavour}_platform})
  else()
    target_compile_options(${Target} PRIVATE ${VORLAN_OPTIMISE_${Flavour}})
  endif()
  add_dependencies(${Target} generated_headers)
endfunction()

# Fails the build when a file in Folder includes a layer that it may not.
function(_vorlan_check_includes Folder)
  get_property(Allowed GLOBAL PROPERTY VORLAN_SEES_${Folder})
  file(GLOB_RECURSE Files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${Folder}/*.h ${PROJECT_SOURCE_DIR}/${Folder}/*.cpp)
  string(REPLACE / _ Name ${Folder})
  set(Stamp ${CMAKE_BINARY_DIR}/CMakeFiles/${Name}.checked)
  add_custom_command(
    OUTPUT ${Stamp}
    COMMAND ${VORLAN_PYTHON} -m tools.layers ${Folder} --may-include ${Allowed}
    COMMAND ${CMAKE_COMMAND} -E touch ${Stamp}
    DEPENDS ${Files} ${PROJECT_SOURCE_DIR}/tools/layers.py
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    COMMENT "Checking the includes of ${Folder}"
    VERBATIM)
  add_custom_target(${Name}.includes ALL DEPENDS ${Stamp})
endfunction()

# A library needs at least one source, and a folder may hold only headers.
set(VORLAN_NO_SOURCE ${VORLAN_GENERATED_DIR}/empty.cpp)
file(CONFIGURE OUTPUT ${VORLAN_NO_SOURCE} CONTENT "")

# The libraries FOLDER.firmware, FOLDER.host and FOLDER.bench ('/' becomes '_'). Sources in a sub-folder called
# `firmware` stand on the bare machine, and the host flavours leave them out.
function(vorlan_layer Folder)
  cmake_parse_arguments(PARSE_ARGV 1 Arg "" "" USES)
  set_property(GLOBAL PROPERTY VORLAN_SEES_${Folder} ${Folder} ${Arg_USES})
  foreach(Used IN LISTS Arg_USES)
    get_property(Seen GLOBAL PROPERTY VORLAN_SEES_${Used})
    set_property(GLOBAL APPEND PROPERTY VORLAN_SEES_${Folder} ${Seen})
  endforeach()
  _vorlan_check_includes(${Folder})

  string(REPLACE / _ Name ${Folder})
  file(GLOB_RECURSE Sources CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR} ${Folder}/*.cpp)
  list(REMOVE_ITEM Sources ${VORLAN_IMAGE_START})
  foreach(Flavour IN LISTS VORLAN_FLAVOURS)
    if(NOT Flavour STREQUAL firmware)
      list(FILTER Sources EXCLUDE REGEX "/firmware/")
    endif()
    add_library(${Name}.${Flavour} STATIC EXCLUDE_FROM_ALL ${VORLAN_NO_SOURCE} ${Sources})
    vorlan_flavour(${Name}.${Flavour} ${Flavour})
  endforeach()
endfunction()

# Sets VORLAN_DRIVER_<flavour> to all of the product's layers. They call each other both ways, so they link as a whole.
function(vorlan_driver_layers)
  foreach(Flavour IN LISTS VORLAN_FLAVOURS)
    list(TRANSFORM ARGN REPLACE / _ OUTPUT_VARIABLE Libraries)
    list(TRANSFORM Libraries APPEND .${Flavour})
    list(JOIN Libraries "," Libraries)
    set(VORLAN_DRIVER_${Flavour} "$<LINK_LIBRARY:WHOLE_ARCHIVE,${Libraries}>" PARENT_SCOPE)
  endforeach()
endfunction()

# The targets board.host and board.bench, to which vorlan_board_driver() adds each driver's sources.
function(vorlan_board_layer)
  set_property(GLOBAL PROPERTY VORLAN_SEES_board board platform)
  _vorlan_check_includes(board)
  foreach(Flavour IN ITEMS host bench)
    add_library(board.${Flavour} STATIC EXCLUDE_FROM_ALL ${VORLAN_NO_SOURCE})
    vorlan_flavour(board.${Flavour} ${Flavour})
  endforeach()
endfunction()
