# vorlan_forms(TARGET SOURCE file OUTPUT folder NAMESPACE name [TRANSLATIONS folder])
#     Compiles a forms source into the folder, which is relative to the generated include root. tools/forms/__main__.py
#     lists what appears there. With TRANSLATIONS, a text that a catalogue lacks fails the build.

function(vorlan_forms Target)
  cmake_parse_arguments(PARSE_ARGV 1 Arg "" "SOURCE;OUTPUT;NAMESPACE;TRANSLATIONS" "")
  cmake_path(ABSOLUTE_PATH Arg_SOURCE)
  set(Folder ${VORLAN_GENERATED_DIR}/${Arg_OUTPUT})
  set(Outputs packages.hii setup_data.bin stores.h default_stores.h stores.json)
  list(TRANSFORM Outputs PREPEND ${Folder}/)
  if(Arg_TRANSLATIONS)
    cmake_path(ABSOLUTE_PATH Arg_TRANSLATIONS)
    set(Translations --translations ${Arg_TRANSLATIONS} --strict)
  endif()
  file(GLOB Compiler ${PROJECT_SOURCE_DIR}/tools/forms/*.py)
  add_custom_command(
    OUTPUT ${Outputs}
    COMMAND ${VORLAN_PYTHON} -m tools.forms ${Arg_SOURCE} --output ${Folder} --namespace ${Arg_NAMESPACE} ${Translations}
    DEPENDS ${Arg_SOURCE} ${Compiler}
    DEPFILE ${Folder}/forms.d
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    COMMENT "Compiling the forms of ${Arg_OUTPUT}"
    VERBATIM)
  add_custom_target(${Target} DEPENDS ${Outputs})
endfunction()
