# Packages, made by tools/package.sh through CPack, all named after the
# project's one version:
#   Linux build:   tolvane-grish_<version>_amd64.deb and
#                  tolvane-grish-<version>-linux-x86_64.tar.gz
#   Windows build: tolvane-grish-<version>-windows-x64.zip
# Each package takes its own set of install components (cmake/CPackProject.cmake
# picks them per generator): the plug-in and program components of
# cmake/Install.cmake, plus the documents and files only that package carries.
set(GRISH_PACKAGE_NAME tolvane-grish)
set(GRISH_PACKAGE_CONTACT "Tolvane <support@tolvane.audio>")
set(packaging "${PROJECT_SOURCE_DIR}/packaging")
set(generated "${PROJECT_BINARY_DIR}/packaging")

if(WIN32)
    # The zip: the bundles at the top, as the user copies them into
    # C:\Program Files\Common Files\<format>, with a read-me and the licences.
    set(GRISH_PACKAGE_FILE_NAME "${GRISH_PACKAGE_NAME}-${PROJECT_VERSION}-windows-x64")
    foreach(format ${GRISH_BUNDLE_FORMATS})
        install(DIRECTORY "$<GENEX_EVAL:$<TARGET_PROPERTY:TolvaneGrish_${format},JUCE_PLUGIN_ARTEFACT_FILE>>"
                DESTINATION . USE_SOURCE_PERMISSIONS COMPONENT zip)
    endforeach()
    # The manual inside the bundle, where the window's help finds it. Its
    # figures are drawn by the Linux build's programs, so the manual comes
    # from a Linux build folder (tools/package.sh names its own).
    set(GRISH_MANUAL_DIR "$ENV{GRISH_MANUAL_DIR}" CACHE PATH
        "A Linux build's manual folder (<build>/manual, made by its grish-manual target), for the zip")
    foreach(format ${GRISH_BUNDLE_FORMATS})
        get_target_property(product TolvaneGrish JUCE_PRODUCT_NAME)
        string(TOLOWER "${format}" extension)
        install(CODE "if(NOT EXISTS \"${GRISH_MANUAL_DIR}/index.html\" OR NOT EXISTS \"${GRISH_MANUAL_DIR}/es/index.html\")
    message(FATAL_ERROR \"No built manual in GRISH_MANUAL_DIR=${GRISH_MANUAL_DIR}: build a Linux build folder's grish-manual target and name its manual folder\")
endif()" COMPONENT zip)
        install(DIRECTORY "${GRISH_MANUAL_DIR}/" DESTINATION "${product}.${extension}/Contents/Resources/manual"
                COMPONENT zip)
    endforeach()
    # Windows' own editors want CR LF line ends.
    configure_file("${packaging}/README-windows.txt" "${generated}/README.txt" @ONLY NEWLINE_STYLE CRLF)
    configure_file("${PROJECT_SOURCE_DIR}/LICENSE" "${generated}/LICENSE.txt" COPYONLY)
    install(FILES "${generated}/README.txt" "${generated}/LICENSE.txt" DESTINATION . COMPONENT zip)
    install(FILES "${PROJECT_SOURCE_DIR}/resources/fonts/OFL.txt" DESTINATION . COMPONENT zip)
    install(FILES "${packaging}/copyright" DESTINATION . RENAME COPYRIGHT.txt COMPONENT zip)
    # The libraries linked statically into the DLL come from these Debian
    # packages (the runtimes and zlib as MinGW packages, libpng and
    # libjpeg-turbo cross-built from their sources): their copyright files
    # travel with it.
    foreach(entry "gcc-mingw-w64-base;gcc-runtime" "mingw-w64-x86-64-dev;mingw-w64-runtime"
                  "libz-mingw-w64;zlib" "libpng16-16;libpng" "libjpeg62-turbo;libjpeg-turbo")
        list(GET entry 0 debian_package)
        list(GET entry 1 name)
        set(file "/usr/share/doc/${debian_package}/copyright")
        if(NOT EXISTS "${file}")
            message(FATAL_ERROR "Packaging: ${file} is missing (install the Debian package ${debian_package})")
        endif()
        install(FILES "${file}" DESTINATION licenses RENAME "${name}.txt" COMPONENT zip)
    endforeach()
    set(GRISH_PACKAGE_GENERATORS ZIP)
else()
    set(GRISH_PACKAGE_FILE_NAME "${GRISH_PACKAGE_NAME}-${PROJECT_VERSION}-linux-x86_64")

    # The tarball: the prefix layout (bin/, lib/<format>/) and, at the top,
    # the scripts that install it into a home and take it out again. The
    # uninstaller is told which bundles it takes out.
    configure_file("${packaging}/README-linux.txt" "${generated}/README.txt" @ONLY)
    set(GRISH_USER_BUNDLES "")
    foreach(format ${GRISH_BUNDLE_FORMATS})
        string(TOLOWER ${format} folder)
        string(APPEND GRISH_USER_BUNDLES " \\\n    \"\$HOME/.${folder}/Tolvane Grish.${folder}\"")
    endforeach()
    configure_file("${packaging}/uninstall.sh" "${generated}/uninstall.sh" @ONLY)
    install(PROGRAMS "${packaging}/install.sh" "${generated}/uninstall.sh" DESTINATION . COMPONENT tarball)
    install(FILES "${generated}/README.txt" DESTINATION . COMPONENT tarball)
    install(FILES "${PROJECT_SOURCE_DIR}/LICENSE" DESTINATION . RENAME LICENSE.txt COMPONENT tarball)
    install(FILES "${PROJECT_SOURCE_DIR}/resources/fonts/OFL.txt" DESTINATION . COMPONENT tarball)
    install(FILES "${packaging}/copyright" DESTINATION . RENAME COPYRIGHT.txt COMPONENT tarball)

    # The .deb: a desktop entry and icon for the Standalone, and the
    # documents Debian puts in /usr/share/doc/<package> (the licence texts
    # are referred to in /usr/share/common-licenses, or held in copyright).
    install(FILES "${packaging}/tolvane-grish.desktop" DESTINATION share/applications COMPONENT deb)
    install(FILES "${packaging}/tolvane-grish.png" DESTINATION share/icons/hicolor/256x256/apps COMPONENT deb)
    install(FILES "${packaging}/copyright" DESTINATION "share/doc/${GRISH_PACKAGE_NAME}" COMPONENT deb)
    # A native package's changelog; SOURCE_DATE_EPOCH, when set, fixes its date.
    string(TIMESTAMP changelog_date "%a, %d %b %Y %H:%M:%S +0000" UTC)
    file(WRITE "${generated}/changelog"
         "${GRISH_PACKAGE_NAME} (${PROJECT_VERSION}) stable; urgency=medium\n\n"
         "  * Release ${PROJECT_VERSION}.\n\n"
         " -- ${GRISH_PACKAGE_CONTACT}  ${changelog_date}\n")
    install(FILES "${generated}/changelog" DESTINATION "share/doc/${GRISH_PACKAGE_NAME}" COMPONENT deb)
    set(compress "share/doc/${GRISH_PACKAGE_NAME}/changelog")
    configure_file("${packaging}/tolvane-grish.1" "${generated}/tolvane-grish.1" @ONLY)
    set(pages tolvane-grish.1)
    if(TARGET grish-render-manpage) # made by tools/CMakeLists.txt from grish-render --help
        list(APPEND pages grish-render.1)
    endif()
    foreach(page ${pages})
        install(FILES "${generated}/${page}" DESTINATION share/man/man1 COMPONENT deb)
        list(APPEND compress "share/man/man1/${page}")
    endforeach()
    # Debian keeps these compressed, without a time stamp in the header.
    foreach(file ${compress})
        install(CODE "execute_process(COMMAND gzip -9nf \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${file}\" COMMAND_ERROR_IS_FATAL ANY)"
                COMPONENT deb)
    endforeach()
    set(GRISH_PACKAGE_GENERATORS DEB TGZ)
endif()

set(CPACK_PACKAGE_NAME ${GRISH_PACKAGE_NAME})
set(CPACK_PACKAGE_VENDOR "Tolvane")
set(CPACK_PACKAGE_CONTACT "${GRISH_PACKAGE_CONTACT}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME ${GRISH_PACKAGE_FILE_NAME})
list(JOIN GRISH_FORMATS ", " format_names)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "stereo lo-fi multi-effect plug-in (${format_names})")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://tolvane.audio")
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")
set(CPACK_GENERATOR ${GRISH_PACKAGE_GENERATORS})
set(CPACK_STRIP_FILES ON)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_PROJECT_CONFIG_FILE "${CMAKE_CURRENT_LIST_DIR}/CPackProject.cmake")
# Read back by cmake/CPackProject.cmake to list the components per package.
set(CPACK_GRISH_BUILD_DIR "${PROJECT_BINARY_DIR}")
set(CPACK_GRISH_PROJECT_NAME "${PROJECT_NAME}")
set(CPACK_GRISH_FORMAT_COMPONENTS "")
foreach(format ${GRISH_FORMATS})
    grish_format_component(${format} component)
    list(APPEND CPACK_GRISH_FORMAT_COMPONENTS ${component})
endforeach()
list(APPEND CPACK_GRISH_FORMAT_COMPONENTS programs) # grish-render
list(REMOVE_DUPLICATES CPACK_GRISH_FORMAT_COMPONENTS)

# Debian: dpkg-shlibdeps finds what the binaries link; the framework opens
# the X11 libraries and JACK itself at run time, and draws its own dialogs in
# a system font, which no tool can see.
set(CPACK_DEBIAN_PACKAGE_NAME ${GRISH_PACKAGE_NAME})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE amd64)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libx11-6, libxext6, libxcursor1, libxinerama1, libxrandr2, libxrender1, fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libjack-jackd2-0 | libjack0, libxss1")
# CPack puts the summary above this as the first line.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Tolvane Grish wears sound down in six modules: noise (vinyl, tape, hum,
static, VHS, dust), distortion, sample-rate and bit reduction, wow and
flutter, worn tape and a small modulated reverb, with a master section for
gain, mix, width and tone.
.
This package holds the VST3 and LV2 plug-ins, the Standalone program
(tolvane-grish, for JACK or ALSA) and grish-render, which runs the effect
over audio files and whole folders of them (WAV, RF64, AIFF, FLAC, Ogg
Vorbis, Opus, MP3) on the command line, with a loudness report.")
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)

include(CPack)
