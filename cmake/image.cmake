# What goes into the flash image. Any folder may call these functions, in any order; vorlan_image() comes last.
#
#   vorlan_image_driver(NAME GUID guid [START first|late|last] [NEEDS protocol-guid...] [COMPRESSED])
#       The driver that vorlan_efi(NAME ...) builds. It starts once the architectural protocols are installed, or,
#       with NEEDS, once those protocols are. Drivers that are ready together start in the order of START.
#       COMPRESSED puts its code, in the standard compression that the dispatcher unpacks several times faster than
#       LZMA, into the volume beside the container, which the boot phase hands to the dispatcher as it starts. The
#       drivers that start after it go there too, to keep the order.
#   vorlan_image_application(NAME GUID guid [FILE pe-file] [COMPRESSED])
#   vorlan_image_data(NAME GUID guid [FILE file] [COMPRESSED])
#       A data file; FILE is its raw section. COMPRESSED leaves the unpacking to the first read, instead of every boot,
#       and keeps the file out of the volume that the boot waits for while it is unpacked.
#   vorlan_image_section(NAME FILE file [SUBTYPE guid])
#       One more section of the file NAME: a raw one, or a freeform one that starts with the SUBTYPE GUID.
#   vorlan_image_remove(PLATFORM-FILE...)
#   vorlan_image_rename(PLATFORM-FILE GUID guid)
#   vorlan_usb_file(FILE file TO path)
#       A file on the USB drive of `./dev run`.

set(VORLAN_PLATFORM_CODE /usr/share/OVMF/OVMF_CODE_4M.fd CACHE FILEPATH "The platform's code flash")
set(VORLAN_PLATFORM_VARS /usr/share/OVMF/OVMF_VARS_4M.fd CACHE FILEPATH "The platform's blank variable store")

set(VORLAN_IMAGE_MANIFEST ${CMAKE_BINARY_DIR}/firmware/manifest.json)
set(VORLAN_VOLUME_DIR ${CMAKE_BINARY_DIR}/firmware/volume)

function(_vorlan_image_append Key)
  set_property(GLOBAL APPEND PROPERTY VORLAN_IMAGE_${Key} ${ARGN})
endfunction()

# The items appended under Key, as the inside of a JSON array or object.
function(_vorlan_image_joined Result Key)
  get_property(Items GLOBAL PROPERTY VORLAN_IMAGE_${Key})
  list(JOIN Items ", " Joined)
  set(${Result} "${Joined}" PARENT_SCOPE)
endfunction()

function(_vorlan_image_file Name Type Guid Start Compressed)
  get_property(Names GLOBAL PROPERTY VORLAN_IMAGE_FILES)
  if(NOT Guid OR Name IN_LIST Names)
    message(FATAL_ERROR "The image file ${Name} needs a GUID and a name of its own")
  endif()
  if(NOT Start)
    set(Start normal)
  endif()
  string(TOLOWER ${Compressed} Compressed)
  _vorlan_image_append(FILES ${Name})
  _vorlan_image_append(${Name}_FIELDS "\"name\": \"${Name}\"" "\"guid\": \"${Guid}\"" "\"type\": \"${Type}\""
                       "\"start\": \"${Start}\"" "\"compressed\": ${Compressed}")
endfunction()

function(_vorlan_image_section Name Type File Subtype)
  cmake_path(ABSOLUTE_PATH File NORMALIZE)
  _vorlan_image_append(${Name}_SECTIONS "{\"type\": \"${Type}\", \"path\": \"${File}\", \"subtype\": \"${Subtype}\"}")
  if(Type STREQUAL PE32)
    _vorlan_image_append(CODE ${File})
  else()
    _vorlan_image_append(DATA ${File})
  endif()
  # A generated file gets its build rule only when a target of its own folder needs it.
  string(MD5 Hash "${Name}${File}")
  add_custom_target(image_input_${Hash} DEPENDS ${File})
endfunction()

function(vorlan_image_driver Name)
  cmake_parse_arguments(PARSE_ARGV 1 Arg COMPRESSED "GUID;START" NEEDS)
  _vorlan_image_file(${Name} DRIVER "${Arg_GUID}" "${Arg_START}" ${Arg_COMPRESSED})
  _vorlan_image_section(${Name} PE32 ${CMAKE_BINARY_DIR}/efi/${Name}.efi "")
  foreach(Protocol IN LISTS Arg_NEEDS)
    _vorlan_image_append(${Name}_NEEDS "\"${Protocol}\"")
  endforeach()
endfunction()

function(vorlan_image_application Name)
  cmake_parse_arguments(PARSE_ARGV 1 Arg COMPRESSED "GUID;FILE" "")
  if(NOT Arg_FILE)
    set(Arg_FILE ${CMAKE_BINARY_DIR}/efi/${Name}.efi)
  endif()
  _vorlan_image_file(${Name} APPLICATION "${Arg_GUID}" "" ${Arg_COMPRESSED})
  _vorlan_image_section(${Name} PE32 ${Arg_FILE} "")
endfunction()

function(vorlan_image_data Name)
  cmake_parse_arguments(PARSE_ARGV 1 Arg COMPRESSED "GUID;FILE" "")
  _vorlan_image_file(${Name} DATA "${Arg_GUID}" "" ${Arg_COMPRESSED})
  if(Arg_FILE)
    _vorlan_image_section(${Name} RAW ${Arg_FILE} "")
  endif()
endfunction()

function(vorlan_image_section Name)
  cmake_parse_arguments(PARSE_ARGV 1 Arg "" "FILE;SUBTYPE" "")
  _vorlan_image_append(EXTENDED ${Name})
  if(Arg_SUBTYPE)
    _vorlan_image_section(${Name} SUBTYPE ${Arg_FILE} ${Arg_SUBTYPE})
  else()
    _vorlan_image_section(${Name} RAW ${Arg_FILE} "")
  endif()
endfunction()

function(vorlan_image_remove)
  foreach(Name IN LISTS ARGN)
    _vorlan_image_append(REMOVE "\"${Name}\"")
  endforeach()
endfunction()

function(vorlan_image_rename Name)
  cmake_parse_arguments(PARSE_ARGV 1 Arg "" GUID "")
  _vorlan_image_append(RENAME "\"${Name}\": \"${Arg_GUID}\"")
endfunction()

function(vorlan_usb_file)
  cmake_parse_arguments(PARSE_ARGV 0 Arg "" "FILE;TO" "")
  cmake_path(ABSOLUTE_PATH Arg_FILE)
  set(Copy ${CMAKE_BINARY_DIR}/firmware/usb/${Arg_TO})
  add_custom_command(OUTPUT ${Copy} COMMAND ${CMAKE_COMMAND} -E copy ${Arg_FILE} ${Copy} DEPENDS ${Arg_FILE} VERBATIM)
  string(MD5 Hash ${Arg_TO})
  add_custom_target(usb_file_${Hash} DEPENDS ${Copy})
  _vorlan_image_append(USB ${Copy})
endfunction()

function(_vorlan_image_write_manifest)
  get_property(Names GLOBAL PROPERTY VORLAN_IMAGE_FILES)
  get_property(Extended GLOBAL PROPERTY VORLAN_IMAGE_EXTENDED)
  foreach(Name IN LISTS Extended)
    if(NOT Name IN_LIST Names)
      message(FATAL_ERROR "vorlan_image_section: the image has no file called ${Name}")
    endif()
  endforeach()
  foreach(Name IN LISTS Names)
    _vorlan_image_joined(Fields ${Name}_FIELDS)
    _vorlan_image_joined(Needs ${Name}_NEEDS)
    _vorlan_image_joined(Sections ${Name}_SECTIONS)
    _vorlan_image_append(RECORDS "\n  {${Fields}, \"needs\": [${Needs}], \"sections\": [${Sections}]}")
  endforeach()
  _vorlan_image_joined(Records RECORDS)
  _vorlan_image_joined(Remove REMOVE)
  _vorlan_image_joined(Rename RENAME)
  file(CONFIGURE OUTPUT ${VORLAN_IMAGE_MANIFEST} @ONLY CONTENT
       [[{"base": "@VORLAN_PLATFORM_CODE@", "remove": [@Remove@], "rename": {@Rename@}, "files": [@Records@]}]])
endfunction()

# Defines the targets `image` (CODE.fd and VARS.fd), `volume` (the data sections, for the host) and `usb_files`.
function(vorlan_image)
  _vorlan_image_write_manifest()
  get_property(Code GLOBAL PROPERTY VORLAN_IMAGE_CODE)
  get_property(Data GLOBAL PROPERTY VORLAN_IMAGE_DATA)
  get_property(Usb GLOBAL PROPERTY VORLAN_IMAGE_USB)
  set(Packer /usr/bin/python3 -m tools.image ${VORLAN_IMAGE_MANIFEST})
  set(Inputs ${VORLAN_IMAGE_MANIFEST} ${PROJECT_SOURCE_DIR}/tools/image.py ${PROJECT_SOURCE_DIR}/tools/volume.py ${Data})
  set(Out ${CMAKE_BINARY_DIR}/firmware)

  add_custom_command(
    OUTPUT ${Out}/CODE.fd ${Out}/VARS.fd
    COMMAND ${Packer} --output ${Out}/CODE.fd
    COMMAND ${CMAKE_COMMAND} -E copy ${VORLAN_PLATFORM_VARS} ${Out}/VARS.fd
    DEPENDS ${Inputs} ${Code} ${VORLAN_PLATFORM_CODE} ${VORLAN_PLATFORM_VARS}
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    COMMENT "Packing the flash image"
    VERBATIM)
  add_custom_target(image ALL DEPENDS ${Out}/CODE.fd ${Out}/VARS.fd)

  add_custom_command(
    OUTPUT ${VORLAN_VOLUME_DIR}.stamp
    COMMAND ${Packer} --unpacked ${VORLAN_VOLUME_DIR}
    COMMAND ${CMAKE_COMMAND} -E touch ${VORLAN_VOLUME_DIR}.stamp
    DEPENDS ${Inputs}
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    COMMENT "Writing the image's data sections"
    VERBATIM)
  add_custom_target(volume DEPENDS ${VORLAN_VOLUME_DIR}.stamp)

  add_custom_target(usb_files DEPENDS ${Usb})
endfunction()
