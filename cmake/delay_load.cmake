# Windows looks for a DLL beside the program before it looks in System32, unless the DLL is
# one of its KnownDLLs. So a DLL dropped into a Downloads folder beside the program would
# run as part of it. The program imports only KnownDLLs at its start; each other DLL it
# uses is loaded on the first call into it, after main.cpp has limited the search to
# System32. delay_loaded(NAME [EXPORTS...]) makes the target delayed::NAME, to link instead
# of NAME; EXPORTS are those that MinGW-w64's import library lacks.
function(delay_loaded name)
    set(directory ${PROJECT_BINARY_DIR}/delay-load)
    set(library ${directory}/lib${name}_delayed.a)
    find_library(importLibrary_${name} NAMES ${name} REQUIRED)
    if(NOT EXISTS ${library} OR importLibrary_${name} IS_NEWER_THAN ${library} OR
       CMAKE_CURRENT_LIST_FILE IS_NEWER_THAN ${library})
        # The exports MinGW's import library names, made into a delay-import library.
        execute_process(COMMAND ${CMAKE_NM} -g ${importLibrary_${name}}
                        OUTPUT_VARIABLE symbols COMMAND_ERROR_IS_FATAL ANY)
        string(REGEX MATCHALL "I __imp_[A-Za-z0-9_]+" exports "${symbols}")
        list(TRANSFORM exports REPLACE "^I __imp_" "")
        list(APPEND exports ${ARGN})
        list(REMOVE_DUPLICATES exports)
        list(SORT exports)
        list(JOIN exports "\n" exports)
        file(WRITE ${directory}/${name}.def "LIBRARY ${name}.dll\nEXPORTS\n${exports}\n")
        execute_process(COMMAND ${CMAKE_DLLTOOL} --input-def ${directory}/${name}.def
                                --dllname ${name}.dll --output-delaylib ${library}
                        COMMAND_ERROR_IS_FATAL ANY)
    endif()
    add_library(delayed::${name} STATIC IMPORTED GLOBAL)
    set_target_properties(delayed::${name} PROPERTIES IMPORTED_LOCATION ${library}
                          INTERFACE_LINK_LIBRARIES delayimp)
endfunction()
