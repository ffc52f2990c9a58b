# Runs at install time: fills in the version and the install prefix, then
# installs the pages compressed, as Debian keeps them.
set(PROJECT_VERSION ${dudovado_version})
file(MAKE_DIRECTORY ${dudovado_man_build})
foreach(page dudovado.6 dudovado-solve.6)
    configure_file(${dudovado_man_source}/${page}.in ${dudovado_man_build}/${page} @ONLY)
    execute_process(COMMAND ${dudovado_gzip} -9n -c ${dudovado_man_build}/${page}
        OUTPUT_FILE ${dudovado_man_build}/${page}.gz RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "gzip of ${page} failed")
    endif()
    file(INSTALL ${dudovado_man_build}/${page}.gz
        DESTINATION ${CMAKE_INSTALL_PREFIX}/share/man/man6
        FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
endforeach()
