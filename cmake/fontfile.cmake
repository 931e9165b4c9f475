# kelvaro_font_file(<variable> <family> <file name> <package>)
#
# Sets <variable> to the path of the font file <file name> of <family>, as
# fontconfig knows it. Releases keep a package's fonts in different folders
# (Liberation 2 lies in truetype/liberation2 on Debian 12, in
# truetype/liberation on Debian 13), so the folder is asked for, not assumed.
# The file name is checked because a family can come in several files of the
# same style (the URW fonts as OpenType and as Type 1), and fontconfig's best
# match is a stand-in font when the family is missing altogether.
function(kelvaro_font_file variable family fileName package)
    find_program(KELVARO_FC_LIST fc-list)
    if(NOT KELVARO_FC_LIST)
        message(FATAL_ERROR "fc-list not found: install fontconfig")
    endif()
    execute_process(COMMAND ${KELVARO_FC_LIST} -f "%{file}\n" "${family}"
                    OUTPUT_VARIABLE files RESULT_VARIABLE result)
    string(REPLACE "\n" ";" files "${files}")
    set(found "")
    foreach(file IN LISTS files)
        get_filename_component(name "${file}" NAME)
        if(name STREQUAL fileName)
            set(found "${file}")
            break()
        endif()
    endforeach()
    if(NOT result EQUAL 0 OR found STREQUAL "")
        message(FATAL_ERROR "font ${fileName} (${family}) not found by fontconfig: install ${package}")
    endif()
    set(${variable} "${found}" PARENT_SCOPE)
endfunction()
