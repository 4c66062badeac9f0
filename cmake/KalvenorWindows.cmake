# The Windows build: a program folder that runs as it stands (the executable with Qt's and the
# runtime's DLLs, the plugins, Qt's Czech translations and a qt.conf that points Qt at them),
# and, when cross-compiling, the tests run under Wine.
if(NOT WIN32)
    return()
endif()

# The folders the DLLs come from: the dependency prefixes and the compiler's runtime.
set(kalvenor_dll_dirs "")
foreach(prefix IN LISTS CMAKE_PREFIX_PATH)
    list(APPEND kalvenor_dll_dirs ${prefix}/bin)
endforeach()
if(CMAKE_CROSSCOMPILING AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libstdc++-6.dll
        OUTPUT_VARIABLE kalvenor_libstdcxx OUTPUT_STRIP_TRAILING_WHITESPACE)
    get_filename_component(kalvenor_gcc_dir ${kalvenor_libstdcxx} DIRECTORY)
    list(APPEND kalvenor_dll_dirs ${kalvenor_gcc_dir} /usr/${CMAKE_SYSTEM_PROCESSOR}-w64-mingw32/lib)
endif()
set(KALVENOR_DLL_DIRS "${kalvenor_dll_dirs}" CACHE STRING "Folders the Windows DLLs are taken from")

find_program(KALVENOR_OBJDUMP NAMES ${CMAKE_SYSTEM_PROCESSOR}-w64-mingw32-objdump objdump)

# Stages beside `target` (an executable in the program folder) the Qt plugins it needs, the
# translations, qt.conf, and every DLL that these and the executable load from our folders.
function(kalvenor_stage_windows_runtime target)
    set(stage $<TARGET_FILE_DIR:${target}>)
    add_custom_command(TARGET ${target} POST_BUILD
        COMMAND ${CMAKE_COMMAND} -E make_directory ${stage}/plugins/platforms ${stage}/plugins/styles
            ${stage}/translations
        COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:Qt6::QWindowsIntegrationPlugin>
            ${stage}/plugins/platforms/
        COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:Qt6::QWindowsVistaStylePlugin>
            ${stage}/plugins/styles/
        COMMAND ${CMAKE_COMMAND} -E copy_if_different ${QT6_INSTALL_PREFIX}/translations/qtbase_cs.qm
            ${QT6_INSTALL_PREFIX}/translations/qt_cs.qm ${stage}/translations/
        COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_SOURCE_DIR}/cmake/qt.conf ${stage}/qt.conf
        COMMAND ${CMAKE_COMMAND} -DDEST=${stage} "-DFILES=$<TARGET_FILE:${target}>;$<TARGET_FILE:Qt6::QWindowsIntegrationPlugin>;$<TARGET_FILE:Qt6::QWindowsVistaStylePlugin>"
            "-DDIRS=${KALVENOR_DLL_DIRS}" -DOBJDUMP=${KALVENOR_OBJDUMP}
            -P ${CMAKE_SOURCE_DIR}/cmake/StageDlls.cmake
        VERBATIM)
endfunction()

# Tests: run through Wine with the DLL folders on its search path (Wine passes no QT_ variable
# on, so the test entries set the platform themselves).
if(CMAKE_CROSSCOMPILING)
    find_program(KALVENOR_WINE NAMES wine64 PATHS /usr/lib/wine NO_DEFAULT_PATH)
    if(KALVENOR_WINE)
        set(KALVENOR_WINEPATH "")
        foreach(dir IN LISTS KALVENOR_DLL_DIRS)
            string(REPLACE "/" "\\" windir "Z:${dir}")
            string(APPEND KALVENOR_WINEPATH "${windir};")
        endforeach()
        set(KALVENOR_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix CACHE PATH "The Wine prefix the tests run in")
        set(KALVENOR_WINE_USER "Jiří Dvořák" CACHE STRING "The user name the tests run under in Wine")
        configure_file(${CMAKE_SOURCE_DIR}/cmake/wine-run.sh.in ${CMAKE_BINARY_DIR}/wine-run.sh
            @ONLY FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
            WORLD_READ WORLD_EXECUTE)
        set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine-run.sh)
        # The tests are listed when ctest runs them under Wine, not while building.
        set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)
    endif()
endif()

# The installer, Kalvenor-Designer-<version>-Setup.exe in the build folder (NSIS, 64-bit).
find_program(KALVENOR_MAKENSIS makensis)
if(KALVENOR_MAKENSIS)
    set(KALVENOR_INSTALLER ${CMAKE_BINARY_DIR}/Kalvenor-Designer-${PROJECT_VERSION}-Setup.exe)
    add_custom_target(installer
        COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/installer
        COMMAND ${CMAKE_COMMAND} -DPROGRAM_DIR=${KALVENOR_STAGE_DIR} -DWORK_DIR=${CMAKE_BINARY_DIR}/installer
            -DOUTFILE=${KALVENOR_INSTALLER} -DVERSION=${PROJECT_VERSION} -DMAKENSIS=${KALVENOR_MAKENSIS}
            -DSTRIP=${CMAKE_STRIP}
            -DNSI=${CMAKE_SOURCE_DIR}/packaging/windows/installer.nsi
            -DICON=${CMAKE_SOURCE_DIR}/data/windows/kalvenor-designer.ico
            -P ${CMAKE_SOURCE_DIR}/packaging/windows/BuildInstaller.cmake
        DEPENDS kalvenor-designer
        BYPRODUCTS ${KALVENOR_INSTALLER}
        COMMENT "Building ${KALVENOR_INSTALLER}"
        VERBATIM)
endif()
