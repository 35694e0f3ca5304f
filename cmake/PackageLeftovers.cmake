# Run by CPack after it made the package: every build has its own version, so the packages of
# earlier builds would stay beside it and `apt-get install ./build/package/arkelo_*.deb` would be
# handed two versions of one package. Only the package just made is kept.
file(GLOB made_before "${CPACK_PACKAGE_DIRECTORY}/${CPACK_PACKAGE_NAME}_*.deb")
foreach(package IN LISTS made_before)
    if(NOT package IN_LIST CPACK_PACKAGE_FILES)
        file(REMOVE "${package}")
    endif()
endforeach()
