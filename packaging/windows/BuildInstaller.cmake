# Builds the installer OUTFILE of the program folder PROGRAM_DIR with MAKENSIS from NSI, VERSION
# and ICON. First it writes into WORK_DIR the two lists the script includes: files.nsh (the File
# commands, folder by folder) and uninstall.nsh (a Delete for each of those files, then the
# folders, deepest first, each removed only when empty).
# The executable and DLLs ship without their debugging information: STRIP writes stripped
# copies into WORK_DIR/files, and the program folder keeps the full ones for tests and debugging.
# Only what ships is listed: the executable, DLLs, Qt's plugins and translations, qt.conf, the
# colour list, the report layout, the pattern strips and an install.ini when there is one;
# never what running the program from that folder left there.
file(GLOB_RECURSE files RELATIVE ${PROGRAM_DIR} LIST_DIRECTORIES false
    ${PROGRAM_DIR}/*.exe ${PROGRAM_DIR}/*.dll ${PROGRAM_DIR}/qt.conf ${PROGRAM_DIR}/translations/*.qm
    ${PROGRAM_DIR}/pantone.txt ${PROGRAM_DIR}/kalvenor.rav ${PROGRAM_DIR}/install.ini
    ${PROGRAM_DIR}/DATA/vzory/*.bmp)
list(SORT files)
set(install "")
set(uninstall "")
set(folders "")
set(size 0)
set(current "-")
foreach(file IN LISTS files)
    get_filename_component(folder ${file} DIRECTORY)
    string(REPLACE "/" "\\" winfile "${file}")
    string(REPLACE "/" "\\" winfolder "${folder}")
    if(NOT folder STREQUAL current)
        if(folder STREQUAL "")
            string(APPEND install "SetOutPath \"$INSTDIR\"\n")
        else()
            string(APPEND install "SetOutPath \"$INSTDIR\\${winfolder}\"\n")
            set(parent ${folder})
            while(NOT parent STREQUAL "")
                list(APPEND folders ${parent})
                get_filename_component(parent ${parent} DIRECTORY)
            endwhile()
        endif()
        set(current ${folder})
    endif()
    set(source ${PROGRAM_DIR}/${file})
    if(file MATCHES "\\.(exe|dll)$")
        set(source ${WORK_DIR}/files/${file})
        get_filename_component(source_dir ${source} DIRECTORY)
        file(MAKE_DIRECTORY ${source_dir})
        execute_process(COMMAND ${STRIP} --strip-debug -o ${source} ${PROGRAM_DIR}/${file}
            RESULT_VARIABLE result)
        if(NOT result EQUAL 0)
            message(FATAL_ERROR "${STRIP} failed on ${file} (${result})")
        endif()
    endif()
    string(APPEND install "File \"${source}\"\n")
    string(APPEND uninstall "Delete \"$INSTDIR\\${winfile}\"\n")
    file(SIZE ${source} bytes)
    math(EXPR size "${size} + ${bytes}")
endforeach()
list(REMOVE_DUPLICATES folders)
# Deepest first: sorted in reverse, a folder comes before its parent.
list(SORT folders)
list(REVERSE folders)
foreach(folder IN LISTS folders)
    string(REPLACE "/" "\\" winfolder "${folder}")
    string(APPEND uninstall "RMDir \"$INSTDIR\\${winfolder}\"\n")
endforeach()
math(EXPR size "(${size} + 1023) / 1024")
file(WRITE ${WORK_DIR}/files.nsh "${install}")
file(WRITE ${WORK_DIR}/uninstall.nsh "${uninstall}")
execute_process(
    COMMAND ${MAKENSIS} -V2 -NOCD -DVERSION=${VERSION} -DOUTFILE=${OUTFILE} -DICON=${ICON}
        -DSIZE_KB=${size} -DFILES_NSH=${WORK_DIR}/files.nsh -DUNINSTALL_NSH=${WORK_DIR}/uninstall.nsh ${NSI}
    RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "makensis failed (${result})")
endif()
