# Read by cpack for each generator: which install components make up that
# package, and where they are rooted. Components come from cmake/Install.cmake
# (one per format of the build, programs and the manual) and
# cmake/Packaging.cmake (tarball, deb, zip, which holds the manual itself).
if(CPACK_GENERATOR STREQUAL "DEB")
    set(components ${CPACK_GRISH_FORMAT_COMPONENTS} manual deb)
    set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
elseif(CPACK_GENERATOR STREQUAL "TGZ")
    set(components ${CPACK_GRISH_FORMAT_COMPONENTS} manual tarball)
    set(CPACK_PACKAGING_INSTALL_PREFIX /)
elseif(CPACK_GENERATOR STREQUAL "ZIP")
    set(components zip)
    set(CPACK_PACKAGING_INSTALL_PREFIX /)
else()
    message(FATAL_ERROR "No Tolvane Grish package is made with ${CPACK_GENERATOR}")
endif()

set(CPACK_INSTALL_CMAKE_PROJECTS "")
foreach(component ${components})
    list(APPEND CPACK_INSTALL_CMAKE_PROJECTS "${CPACK_GRISH_BUILD_DIR}" "${CPACK_GRISH_PROJECT_NAME}" ${component} /)
endforeach()
