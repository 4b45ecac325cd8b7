# vl_embed_forms(<target> <file> [AS <name>] [<file> [AS <name>] ...])
# Embeds text form files into <target> at build time. Each file is registered under <name>, or by default under
# the upper-cased class name of the file's top object ("object VelmicSpellDialog: TVelmicSpellDialog" gives
# TVELMICSPELLDIALOG); platform/classes/Resources.h finds it (FindResourceData, InitInheritedComponent).
#
# vl_embed_files(<target> <file> AS <name> [...])
# Embeds other files (bitmaps, data) as raw bytes under the given names.
#
# The registrations are static objects in generated sources. For an executable they are compiled into it; for a
# library they go into an object library whose objects are linked into every program using the library, so that
# nothing is dropped by the linker because no code names it.
#
# The same file, run as a script (cmake -P) with VL_EMBED_INPUT set, writes one generated source.

if(CMAKE_SCRIPT_MODE_FILE AND DEFINED VL_EMBED_INPUT)
    file(READ "${VL_EMBED_INPUT}" content HEX)
    set(name "${VL_EMBED_NAME}")
    if(name STREQUAL "")
        file(STRINGS "${VL_EMBED_INPUT}" lines LIMIT_COUNT 50)
        foreach(line IN LISTS lines)
            if(line MATCHES "^[ \t]*object[ \t]+([A-Za-z_][A-Za-z0-9_]*)[ \t]*(:[ \t]*([A-Za-z_][A-Za-z0-9_]*))?")
                if(CMAKE_MATCH_3)
                    set(name "${CMAKE_MATCH_3}")
                else()
                    set(name "${CMAKE_MATCH_1}")
                endif()
                break()
            endif()
        endforeach()
        if(name STREQUAL "")
            message(FATAL_ERROR "${VL_EMBED_INPUT}: no 'object Name: TClass' line to name the form resource")
        endif()
    endif()
    string(TOUPPER "${name}" name)
    string(LENGTH "${content}" hexlen)
    math(EXPR size "${hexlen} / 2")
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${content}")
    string(REGEX REPLACE "((0x..,){16})" "\\1\n    " bytes "${bytes}")
    file(WRITE "${VL_EMBED_OUTPUT}.tmp"
"// Generated from ${VL_EMBED_INPUT}; do not edit.
#include \"platform/classes/Resources.h\"

namespace {
const unsigned char data[] = {
    ${bytes}0x00};
const TResourceRegistrar registrar(\"${name}\", \"${VL_EMBED_SOURCE}\", data, ${size}, ${VL_EMBED_KIND});
} // namespace
")
    file(COPY_FILE "${VL_EMBED_OUTPUT}.tmp" "${VL_EMBED_OUTPUT}" ONLY_IF_DIFFERENT)
    file(REMOVE "${VL_EMBED_OUTPUT}.tmp")
    return()
endif()

set(VL_RESOURCES_SCRIPT "${CMAKE_CURRENT_LIST_FILE}")

function(_vl_embed target kind require_name)
    if(NOT TARGET ${target})
        message(FATAL_ERROR "vl_embed: no target named ${target}")
    endif()
    set(files)
    set(names)
    set(pending "")
    set(expect_name FALSE)
    foreach(arg IN LISTS ARGN)
        if(expect_name)
            list(POP_BACK names)
            list(APPEND names "${arg}")
            set(expect_name FALSE)
        elseif(arg STREQUAL "AS")
            if(NOT files)
                message(FATAL_ERROR "vl_embed: AS without a file before it")
            endif()
            set(expect_name TRUE)
        else()
            list(APPEND files "${arg}")
            list(APPEND names "-")
        endif()
    endforeach()
    if(expect_name)
        message(FATAL_ERROR "vl_embed: AS without a name after it")
    endif()

    set(generated)
    foreach(file name IN ZIP_LISTS files names)
        get_filename_component(path "${file}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
        if(name STREQUAL "-")
            if(require_name)
                message(FATAL_ERROR "vl_embed_files: ${file} needs AS <name>")
            endif()
            set(name "")
        endif()
        get_filename_component(stem "${path}" NAME)
        string(MAKE_C_IDENTIFIER "${stem}_${name}" stem)
        set(out "${CMAKE_CURRENT_BINARY_DIR}/vl_resources/${target}/${stem}.cpp")
        file(RELATIVE_PATH source "${CMAKE_SOURCE_DIR}" "${path}")
        add_custom_command(
            OUTPUT "${out}"
            COMMAND ${CMAKE_COMMAND} -DVL_EMBED_INPUT=${path} -DVL_EMBED_OUTPUT=${out} -DVL_EMBED_NAME=${name}
                    -DVL_EMBED_SOURCE=${source} -DVL_EMBED_KIND=${kind} -P ${VL_RESOURCES_SCRIPT}
            DEPENDS "${path}" "${VL_RESOURCES_SCRIPT}"
            COMMENT "Embedding ${source}"
            VERBATIM)
        list(APPEND generated "${out}")
    endforeach()

    get_target_property(type ${target} TYPE)
    # An object library's objects all reach the programs that use it, so its registrations are kept too.
    if(type MATCHES "^(EXECUTABLE|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
        target_sources(${target} PRIVATE ${generated})
        # A project that compiles the platform into the target itself (the fuzz targets) has no such library.
        if(TARGET platform_classes)
            target_link_libraries(${target} PRIVATE platform_classes)
        endif()
    else()
        set(objects ${target}_vl_resources)
        if(NOT TARGET ${objects})
            add_library(${objects} OBJECT)
            target_link_libraries(${objects} PRIVATE platform_classes)
            target_link_libraries(${target} INTERFACE $<TARGET_OBJECTS:${objects}>)
            add_dependencies(${target} ${objects})
        endif()
        target_sources(${objects} PRIVATE ${generated})
    endif()
endfunction()

function(vl_embed_forms target)
    _vl_embed(${target} rkTextForm FALSE ${ARGN})
endfunction()

function(vl_embed_files target)
    _vl_embed(${target} rkData TRUE ${ARGN})
endfunction()
