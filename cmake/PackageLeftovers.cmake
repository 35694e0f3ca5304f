# Run by CPack after it made the package: every build has its own version, so the packages of
# earlier builds would stay beside it and `apt-get install ./build/package/arkelo_*.deb` would be
# handed two versions of one package. Only the package just made is kept (by its name: CPack
# may name it where it was made, before it is copied here).
set(made)
foreach(package IN LISTS CPACK_PACKAGE_FILES)
    get_filename_component(name "${package}" NAME)
    list(APPEND made "${name}")
endforeach()
file(GLOB made_before "${CPACK_PACKAGE_DIRECTORY}/${CPACK_PACKAGE_NAME}_*.deb")
foreach(package IN LISTS made_before)
    get_filename_component(name "${package}" NAME)
    if(NOT name IN_LIST made)
        file(REMOVE "${package}")
    endif()
endforeach()
