# Runs at install time, with the final prefix: writes the launcher, which
# reaches the game and the background by paths relative to its own folder,
# and the manual pages, which name the installed files. The pages are
# installed as they are; the Debian package compresses them (see
# debian-package.cmake).
set(PROJECT_VERSION ${dudovado_version})

# A folder of the install rules, absolute: as given, or below the prefix.
function(full_path var dir)
    if(IS_ABSOLUTE "${dir}")
        set(${var} "${dir}" PARENT_SCOPE)
    else()
        set(${var} "${CMAKE_INSTALL_PREFIX}/${dir}" PARENT_SCOPE)
    endif()
endfunction()
full_path(games_dir "${dudovado_gamesdir}")
full_path(game_dir "${dudovado_gamelibdir}")
full_path(game_data_dir "${dudovado_gamedatadir}")
full_path(man_dir "${dudovado_mandir}")

set(INSTALLED_GAME ${game_dir}/dudovado)
set(INSTALLED_BACKGROUND ${game_data_dir}/backgr.tga)
file(RELATIVE_PATH LAUNCHER_TO_GAME ${games_dir} ${INSTALLED_GAME})
file(RELATIVE_PATH LAUNCHER_TO_BACKGROUND ${games_dir} ${INSTALLED_BACKGROUND})

file(MAKE_DIRECTORY ${dudovado_work})
configure_file(${dudovado_source}/dudovado.in ${dudovado_work}/dudovado @ONLY)
file(INSTALL ${dudovado_work}/dudovado DESTINATION ${games_dir}
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

foreach(page dudovado.6 dudovado-solve.6)
    configure_file(${dudovado_source}/${page}.in ${dudovado_work}/${page} @ONLY)
    file(INSTALL ${dudovado_work}/${page} DESTINATION ${man_dir}/man6
        FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
endforeach()
