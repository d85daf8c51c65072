# cpack -G DEB: basepad_VERSION_amd64.deb with both programs, the menu entry
# and icon, the man pages and the completion; the dependencies are read from
# the binaries by dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME basepad)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Basepad developers <basepad@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Sequence work for the molecular-biology bench")
set(CPACK_PACKAGE_DESCRIPTION
    "DNA and protein sequence windows, searches and translation, restriction maps and digests, PCR primer design and evaluation, with basepad-cli for the same work in the shell.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The trace reader and the aligner are opened when first used, so the binaries
# do not name them: their packages are named here.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libstaden-read14, libparasail8")
set(CPACK_STRIP_FILES ON)
include(CPack)
