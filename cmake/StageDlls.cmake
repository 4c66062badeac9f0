# Copies into DEST every DLL that FILES load, directly or through each other, and that one of
# DIRS holds; the system's own DLLs are left to the system.
set(CMAKE_GET_RUNTIME_DEPENDENCIES_PLATFORM windows+pe)
set(CMAKE_GET_RUNTIME_DEPENDENCIES_TOOL objdump)
set(CMAKE_GET_RUNTIME_DEPENDENCIES_COMMAND ${OBJDUMP})
set(executables "")
set(libraries "")
foreach(file IN LISTS FILES)
    if(file MATCHES "\\.exe$")
        list(APPEND executables ${file})
    else()
        list(APPEND libraries ${file})
    endif()
endforeach()
file(GET_RUNTIME_DEPENDENCIES
    EXECUTABLES ${executables}
    LIBRARIES ${libraries}
    DIRECTORIES ${DIRS}
    RESOLVED_DEPENDENCIES_VAR resolved
    UNRESOLVED_DEPENDENCIES_VAR unresolved
    PRE_EXCLUDE_REGEXES "^api-ms-" "^ext-ms-"
    POST_INCLUDE_REGEXES ".*"
)
foreach(dll IN LISTS resolved)
    file(COPY ${dll} DESTINATION ${DEST})
endforeach()
