# The German guides of docs/ as pages that stand alone. Every delivery
# carries them: the package under its documentation folder, the Windows zip
# and the folder beside the MSI, and the page's folder on the school server.

set(KELVARO_GUIDES unterricht arbeitsblatt installieren datenschutz)
set(KELVARO_GUIDE_SOURCES "")
foreach(guide IN LISTS KELVARO_GUIDES)
    list(APPEND KELVARO_GUIDE_SOURCES ${PROJECT_SOURCE_DIR}/docs/${guide}.md)
endforeach()

# kelvaro_guide_pages(TARGET FOLDER): a target that makes every guide's page
# in FOLDER; the pages' paths are in the target's property GUIDE_PAGES.
function(kelvaro_guide_pages name folder)
    set(pages "")
    foreach(guide IN LISTS KELVARO_GUIDES)
        set(page ${folder}/${guide}.html)
        add_custom_command(OUTPUT ${page}
            COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
            COMMAND /usr/bin/python3 ${PROJECT_SOURCE_DIR}/packaging/docs/guidepage.py
                    ${PROJECT_SOURCE_DIR}/docs/${guide}.md ${page}
            DEPENDS ${PROJECT_SOURCE_DIR}/docs/${guide}.md ${PROJECT_SOURCE_DIR}/packaging/docs/guidepage.py
            VERBATIM)
        list(APPEND pages ${page})
    endforeach()
    add_custom_target(${name} ALL DEPENDS ${pages})
    set_target_properties(${name} PROPERTIES GUIDE_PAGES "${pages}")
endfunction()
