# The Debian package, built by CPack (scripts/package): moravane_VERSION_ARCH.deb with its
# dependencies computed from the binaries by dpkg-shlibdeps.
find_program(GZIP gzip REQUIRED)
# The package's documents: a changelog compressed as Debian keeps them (best, no timestamp) and
# the copyright file.
set(changelog_gz ${CMAKE_BINARY_DIR}/package/changelog.gz)
add_custom_command(OUTPUT ${changelog_gz}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/package
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/data/package/changelog
            ${CMAKE_BINARY_DIR}/package/changelog
    COMMAND ${GZIP} -9nf ${CMAKE_BINARY_DIR}/package/changelog
    DEPENDS ${CMAKE_SOURCE_DIR}/data/package/changelog VERBATIM)
add_custom_target(package_docs ALL DEPENDS ${changelog_gz})
install(FILES ${changelog_gz} data/package/copyright DESTINATION share/doc/moravane)

# Manual pages made from each program's own --help and --version, so they never disagree.
find_program(HELP2MAN help2man)
if(HELP2MAN)
    set(manuals)
    foreach(program moravane mvtiles)
        if(program STREQUAL moravane)
            set(what "edit a bank of 16 x 16 tiles in the four CGA colours")
        else()
            set(what "convert tiles banks to and from pictures, sources and maps")
        endif()
        set(page ${CMAKE_BINARY_DIR}/package/${program}.1)
        add_custom_command(OUTPUT ${page}.gz
            COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/package
            COMMAND ${HELP2MAN} --no-info --name ${what} --output ${page}
                    $<TARGET_FILE:${program}>
            COMMAND ${GZIP} -9nf ${page}
            DEPENDS ${program} VERBATIM)
        list(APPEND manuals ${page}.gz)
    endforeach()
    add_custom_target(manuals ALL DEPENDS ${manuals})
    install(FILES ${manuals} DESTINATION share/man/man1)
else()
    message(STATUS "No help2man: no manual pages (scripts/install-deps installs it)")
endif()

# The changelog's newest entry names the version packaged.
file(STRINGS data/package/changelog changelog_head LIMIT_COUNT 1)
if(NOT changelog_head MATCHES "^moravane \\(${PROJECT_VERSION}\\) ")
    message(WARNING "data/package/changelog does not start with version ${PROJECT_VERSION}")
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME moravane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Installed under DESTDIR, so the install step leaves the system's caches to the package's
# triggers, as it does for any package build.
set(CPACK_SET_DESTDIR ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# Qt finds its Wayland platform at run time, where dpkg-shlibdeps cannot see it.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS qt6-wayland)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The project's own name; the reserved .invalid host stands until it has a real address.
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "The Moravane Editor authors <authors@moravane.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "tile editor for 16 x 16 tiles in the four CGA colours")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Moravane Editor draws a bank of 128 tiles of 16 x 16 pixels in black, cyan,
magenta and white, and saves it as the packed bytes a game reads. It runs on
X11 and Wayland desktops.
.
The mvtiles command converts banks to and from PNG pictures, C and assembler
sources and tile maps, and makes the thumbnails file managers show for banks.")
include(CPack)
