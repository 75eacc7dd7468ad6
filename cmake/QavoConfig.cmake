# Settings shared by every target that compiles the plug-in's code or JUCE.

set(QAVO_SOURCES
    source/AudioAnalyzer.cpp
    source/BandState.cpp
    source/ChainSettingsExchange.cpp
    source/FilterChain.cpp
    source/QavoProcessor.cpp
    source/QavoEditor.cpp
    source/EditNotifier.cpp
    source/ScanlineTable.cpp
    source/LookAndFeel.cpp)
list(TRANSFORM QAVO_SOURCES PREPEND "${CMAKE_CURRENT_SOURCE_DIR}/")

# Debian's JUCE leaves out its bundled zlib, libpng and libjpeg and expects the system's.
set(QAVO_JUCE_NEEDS_SYSTEM_IMAGE_LIBS OFF)
if(NOT EXISTS "${QAVO_JUCE_DIR}/modules/juce_core/zip/zlib/zlib.h")
    set(QAVO_JUCE_NEEDS_SYSTEM_IMAGE_LIBS ON)
    find_package(ZLIB REQUIRED)
    find_package(PNG REQUIRED)
    find_package(JPEG REQUIRED)
endif()

function(qavo_configure_juce_target target)
    target_compile_definitions(${target} PUBLIC
        JUCE_WEB_BROWSER=0
        JUCE_USE_CURL=0
        JUCE_USE_FLAC=0
        JUCE_USE_OGGVORBIS=0
        JUCE_VST3_CAN_REPLACE_VST2=0
        JUCE_DISPLAY_SPLASH_SCREEN=0
        JUCE_REPORT_APP_USAGE=0)
    # As system headers, JUCE's own warnings stay out of our strict builds.
    target_include_directories(${target} SYSTEM PRIVATE
        "${QAVO_JUCE_DIR}/modules"
        "${QAVO_JUCE_DIR}/modules/juce_audio_processors/format_types/VST3_SDK")
    if(QAVO_JUCE_NEEDS_SYSTEM_IMAGE_LIBS)
        target_link_libraries(${target} PRIVATE ZLIB::ZLIB PNG::PNG JPEG::JPEG)
    endif()
endfunction()

# Our own sources build warning-free under strict flags; JUCE's are left alone.
function(qavo_use_strict_warnings)
    if(MSVC)
        set(flags /W4 /WX)
    else()
        set(flags -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion
                  -Wnon-virtual-dtor -Woverloaded-virtual -Wold-style-cast -Werror)
    endif()
    set_source_files_properties(${ARGN} PROPERTIES COMPILE_OPTIONS "${flags}")
endfunction()

# The chain must repeat JUCE's filter arithmetic exactly; a fused multiply-add would round differently.
function(qavo_use_exact_float_arithmetic)
    if(NOT MSVC)
        set_property(SOURCE ${ARGN} APPEND PROPERTY COMPILE_OPTIONS -ffp-contract=off)
    endif()
endfunction()

# On Linux JUCE's FFT runs on FFTW, linked statically and kept out of the plug-in's exported symbols;
# on macOS JUCE uses Apple's own engine.
function(qavo_use_fftw target)
    if(APPLE OR WIN32)
        return()
    endif()
    find_library(QAVO_FFTW_LIBRARY NAMES libfftw3f.a fftw3f REQUIRED)
    target_compile_definitions(${target} PUBLIC JUCE_DSP_USE_STATIC_FFTW=1)
    target_link_libraries(${target} PUBLIC "${QAVO_FFTW_LIBRARY}")
    target_link_options(${target} INTERFACE "LINKER:--exclude-libs,libfftw3f.a")
endfunction()
