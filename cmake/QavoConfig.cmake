# Settings shared by every target that compiles the plug-in's code or JUCE.

set(QAVO_MODEL_SOURCES
    source/model/BandShape.cpp
    source/model/BandEdit.cpp
    source/model/EditHistory.cpp
    source/model/ValueTreeReader.cpp
    source/model/SavedState.cpp)
list(TRANSFORM QAVO_MODEL_SOURCES PREPEND "${CMAKE_CURRENT_SOURCE_DIR}/")

set(QAVO_SOURCES
    source/dsp/AnalysisFeed.cpp
    source/dsp/Decimator.cpp
    source/dsp/StreamSpectrum.cpp
    source/dsp/SpectrumAnalysis.cpp
    source/dsp/CascadeExchange.cpp
    source/dsp/CrossfadingChain.cpp
    source/dsp/BandDesign.cpp
    source/dsp/FilterChain.cpp
    source/dsp/StageLineUp.cpp
    source/plugin/BandStore.cpp
    source/plugin/ProjectState.cpp
    source/plugin/EditNotifier.cpp
    source/plugin/SpectrumTextExtension.cpp
    source/plugin/QavoProcessor.cpp
    source/look/LookAndFeel.cpp
    source/editor/PlotGeometry.cpp
    source/editor/SpectrumLevels.cpp
    source/editor/SpectrumColumns.cpp
    source/editor/SpectrumTrace.cpp
    source/editor/ResponseCurve.cpp
    source/editor/PlacedCurves.cpp
    source/editor/PlacedText.cpp
    source/editor/PlotLabels.cpp
    source/editor/SpectrumPicture.cpp
    source/editor/BandsPicture.cpp
    source/editor/DisplayScene.cpp
    source/editor/BandGestures.cpp
    source/editor/BandMenu.cpp
    source/editor/HostKeyboardFocus.cpp
    source/editor/ValueText.cpp
    source/editor/ValueEntryBox.cpp
    source/editor/NodeReadout.cpp
    source/editor/QavoEditor.cpp)
list(TRANSFORM QAVO_SOURCES PREPEND "${CMAKE_CURRENT_SOURCE_DIR}/")
list(APPEND QAVO_SOURCES ${QAVO_MODEL_SOURCES})

# Debian's JUCE leaves out its bundled zlib, libpng and libjpeg and expects the system's.
set(QAVO_JUCE_NEEDS_SYSTEM_IMAGE_LIBS OFF)
if(NOT EXISTS "${QAVO_JUCE_DIR}/modules/juce_core/zip/zlib/zlib.h")
    set(QAVO_JUCE_NEEDS_SYSTEM_IMAGE_LIBS ON)
    find_package(ZLIB REQUIRED)
    find_package(PNG REQUIRED)
    find_package(JPEG REQUIRED)
endif()

# Every target that compiles the plug-in's code or JUCE links this: how JUCE is configured, where
# the headers are and the recommended flags. It carries no sources and no JUCE modules, since each
# target that links a module compiles it: only the targets that build JUCE link their modules.
add_library(QavoSharedCode INTERFACE)
target_compile_definitions(QavoSharedCode INTERFACE
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    JUCE_USE_FLAC=0
    JUCE_USE_OGGVORBIS=0
    JUCE_VST3_CAN_REPLACE_VST2=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_REPORT_APP_USAGE=0)
target_include_directories(QavoSharedCode INTERFACE "${PROJECT_SOURCE_DIR}/source")
# As system headers, JUCE's own warnings stay out of our strict builds.
target_include_directories(QavoSharedCode SYSTEM INTERFACE
    "${QAVO_JUCE_DIR}/modules"
    "${QAVO_JUCE_DIR}/modules/juce_audio_processors/format_types/VST3_SDK")
target_link_libraries(QavoSharedCode INTERFACE juce::juce_recommended_config_flags)
if(QAVO_JUCE_NEEDS_SYSTEM_IMAGE_LIBS)
    target_link_libraries(QavoSharedCode INTERFACE ZLIB::ZLIB PNG::PNG JPEG::JPEG)
endif()

# Our own sources build warning-free under strict flags. They are set per file because JUCE's
# module sources compile in the same targets and are left alone.
function(qavo_use_strict_warnings)
    if(MSVC)
        set(flags /W4 /WX)
    else()
        set(flags -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion
                  -Wnon-virtual-dtor -Woverloaded-virtual -Wold-style-cast -Werror)
    endif()
    set_source_files_properties(${ARGN} PROPERTIES COMPILE_OPTIONS "${flags}")
endfunction()

# Tests that compare designs with JUCE's makers term for term; a fused multiply-add would round differently.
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
