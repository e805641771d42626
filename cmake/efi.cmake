# UEFI images.
#
#   vorlan_efi(NAME ENTRY function [APPLICATION] [WITH_DRIVER] [HII package-list] [SOURCES file...])
#       Builds build/efi/NAME.efi (target NAME_efi) on the platform layer. WITH_DRIVER also links the product's layers
#       and gives the image their strings. The entry is `EFI_STATUS function(EFI_HANDLE, EFI_SYSTEM_TABLE*)`.
#   vorlan_board_driver(NAME ENTRY function GUID guid [START ...] [NEEDS ...] [HII package-list] [SOURCES file...])
#       A driver of the board, made of the current folder's sources: in the flash image, and in the host's board library.

set(VORLAN_IMAGE_START platform/runtime/firmware/start.cpp)
set(VORLAN_PACKAGE_LIST ${VORLAN_GENERATED_DIR}/resources/strings.hii)

# These define the very functions that the optimiser would turn their loops into.
# The link-time optimiser may call them after it has dropped their bodies, so they are compiled to machine code at once.
set_source_files_properties(platform/runtime/firmware/c_string.cpp platform/runtime/firmware/c_math.cpp
                            platform/runtime/firmware/c_absent.cpp platform/runtime/firmware/heap.cpp
                            PROPERTIES COMPILE_OPTIONS "-fno-builtin;-fno-lto")
set_source_files_properties(platform/runtime/firmware/c_jump.cpp PROPERTIES COMPILE_OPTIONS -fno-lto)

function(vorlan_efi Name)
  cmake_parse_arguments(PARSE_ARGV 1 Arg "APPLICATION;WITH_DRIVER" "ENTRY;HII" SOURCES)
  set(Folder ${CMAKE_BINARY_DIR}/efi)
  set(Script ${PROJECT_SOURCE_DIR}/platform/runtime/firmware/image.ld)

  add_executable(${Name} EXCLUDE_FROM_ALL ${PROJECT_SOURCE_DIR}/${VORLAN_IMAGE_START} ${Arg_SOURCES})
  set_target_properties(${Name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${Folder} SUFFIX .elf LINK_DEPENDS ${Script})
  if(Arg_ENTRY MATCHES "^(.+)::(.+)$")
    target_compile_definitions(${Name} PRIVATE IMAGE_ENTRY_NAMESPACE=${CMAKE_MATCH_1} IMAGE_ENTRY=${CMAKE_MATCH_2})
  else()
    target_compile_definitions(${Name} PRIVATE IMAGE_ENTRY=${Arg_ENTRY})
  endif()
  if(Arg_WITH_DRIVER)
    target_link_libraries(${Name} PRIVATE ${VORLAN_DRIVER_firmware})
    if(NOT Arg_HII)
      set(Arg_HII ${VORLAN_PACKAGE_LIST})
    endif()
  endif()
  list(JOIN VORLAN_ARCHIVES "," Archives)
  target_link_libraries(${Name} PRIVATE "$<LINK_GROUP:RESCAN,platform.firmware,${Archives},-l:libstdc++.a,gcc>")
  target_link_options(${Name} PRIVATE -nostdlib -static-pie -T ${Script} -Wl,--gc-sections,--build-id=none,-z,norelro,-z,noexecstack)
  # The runtime's stand-ins for the PNG writer must be there before libpng is searched, or its writer comes instead.
  foreach(Symbol IN ITEMS png_destroy_write_struct png_free_buffer_list png_save_uint_32)
    target_link_options(${Name} PRIVATE -Wl,--require-defined=${Symbol})
  endforeach()
  vorlan_flavour(${Name} firmware)

  set(Options)
  if(Arg_APPLICATION)
    list(APPEND Options --application)
  endif()
  if(Arg_HII)
    list(APPEND Options --package-list ${Arg_HII})
  endif()
  add_custom_command(
    OUTPUT ${Folder}/${Name}.efi
    COMMAND ${VORLAN_PYTHON} -m tools.pe $<TARGET_FILE:${Name}> ${Folder}/${Name}.efi ${Options}
    DEPENDS ${Name} ${Arg_HII} ${PROJECT_SOURCE_DIR}/tools/pe.py
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    COMMENT "Converting ${Name} to a UEFI image"
    VERBATIM)
  add_custom_target(${Name}_efi DEPENDS ${Folder}/${Name}.efi)
endfunction()

function(vorlan_board_driver Name)
  cmake_parse_arguments(PARSE_ARGV 1 Arg "" "ENTRY;GUID;START;HII" "NEEDS;SOURCES")
  file(GLOB Sources CONFIGURE_DEPENDS *.cpp)
  vorlan_efi(${Name} ENTRY ${Arg_ENTRY} HII ${Arg_HII} SOURCES ${Sources} ${Arg_SOURCES})
  vorlan_image_driver(${Name} GUID ${Arg_GUID} START ${Arg_START} NEEDS ${Arg_NEEDS})
  foreach(Flavour IN ITEMS host bench)
    target_sources(board.${Flavour} PRIVATE ${Sources} ${Arg_SOURCES})
  endforeach()
endfunction()
