# Runs in cpack, on the staging tree of the Debian package, before the
# package is made: what Debian's own helpers would do to an upstream
# install. The programs (stripped by CPack) lose the compiler's .comment and
# .note sections, the manual pages and the changelog are compressed without
# a name or a time (so that a rebuild gives the same bytes), and the
# copyright and changelog join them.
set(root ${CPACK_TEMPORARY_INSTALL_DIRECTORY})
if(NOT IS_DIRECTORY "${root}${CPACK_PACKAGING_INSTALL_PREFIX}")
    message(FATAL_ERROR "no staging tree at ${root}")
endif()

function(run)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "failed: ${ARGN}")
    endif()
endfunction()

foreach(program ${CPACK_DUDOVADO_PROGRAMS})
    run(${CPACK_DUDOVADO_OBJCOPY} --remove-section=.comment --remove-section=.note ${root}${program})
endforeach()

function(compress file)
    run(${CPACK_DUDOVADO_GZIP} -9n ${file})
    file(CHMOD ${file}.gz PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
endfunction()
foreach(page ${CPACK_DUDOVADO_MAN_PAGES})
    compress(${root}${page})
endforeach()

# Folders made here get the modes of the install rules' own, whatever the
# umask.
set(doc ${root}${CPACK_DUDOVADO_DOC_DIR})
set(folder ${doc})
while(NOT IS_DIRECTORY ${folder})
    list(APPEND new_folders ${folder})
    get_filename_component(folder ${folder} DIRECTORY)
endwhile()
file(MAKE_DIRECTORY ${doc})
foreach(folder ${new_folders})
    file(CHMOD ${folder} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
endforeach()
file(COPY ${CPACK_DUDOVADO_DOC_FILES} DESTINATION ${doc}
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
compress(${doc}/changelog)
