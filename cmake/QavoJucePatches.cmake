# Qavo builds only on a JUCE tree that carries every one of its patches to JUCE (patches/*.patch, see
# patches/README.md): without them the VST3 stops Ardour 7.3 when it loads a preset, lilv's lv2apply
# cannot run the LV2, and a plug-in that only renders connects to X and dies with it.
#
# A patch is in the tree when it can be taken back out of it: each one is reversed in a dry run, which
# changes no file and fails when any of its hunks is missing, so a patch added to patches/ is checked
# with no change here.
function(qavo_require_juce_patches juce_dir patches_dir)
    file(GLOB patches LIST_DIRECTORIES false "${patches_dir}/*.patch")
    list(SORT patches)
    if(NOT patches)
        message(FATAL_ERROR "No patches to JUCE in '${patches_dir}'")
    endif()
    # A patch that changes is checked again at the next build.
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${patches})

    find_program(QAVO_PATCH_EXECUTABLE patch DOC "The patch program, to check Qavo's patches to JUCE")
    if(NOT QAVO_PATCH_EXECUTABLE)
        message(FATAL_ERROR "Checking that the JUCE tree carries Qavo's patches needs the patch program")
    endif()

    set(missing "")
    foreach(patch IN LISTS patches)
        execute_process(
            COMMAND "${QAVO_PATCH_EXECUTABLE}" -R -f -s --dry-run -p1 -d "${juce_dir}" -i "${patch}"
            RESULT_VARIABLE result
            OUTPUT_QUIET
            ERROR_QUIET)
        if(NOT result EQUAL 0)
            get_filename_component(name "${patch}" NAME)
            list(APPEND missing "${name}")
        endif()
    endforeach()

    if(missing)
        list(LENGTH missing count)
        if(count EQUAL 1)
            set(lack "lacks this patch of Qavo's, or carries only part of it")
        else()
            set(lack "lacks these ${count} patches of Qavo's, or carries only part of them")
        endif()
        set(names "")
        set(commands "")
        foreach(name IN LISTS missing)
            string(APPEND names "  patches/${name}\n")
            string(APPEND commands "  patch -d '${juce_dir}' -p1 < patches/${name}\n")
        endforeach()
        message(FATAL_ERROR
            "The JUCE tree at '${juce_dir}' ${lack}:\n${names}"
            "Run scripts/setup, or, from the checkout's root, apply to that tree what is missing:\n${commands}"
            "A patch only partly in the tree wants a fresh copy of JUCE; patches/README.md tells what "
            "each patch changes and why.")
    endif()
    list(LENGTH patches count)
    message(STATUS "The JUCE tree carries all ${count} of Qavo's patches")
endfunction()
