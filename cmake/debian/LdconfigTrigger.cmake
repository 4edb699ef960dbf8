# Run by cpack once the packages are made (CPACK_POST_BUILD_SCRIPTS). CPack (3.25) gives a package with a
# shared library a postinst and a postrm that call ldconfig; Debian activates the ldconfig trigger instead.
# The library package is rebuilt with the trigger in their place; its files and md5sums stay as they are.
foreach(File IN LISTS CPACK_PACKAGE_FILES)
  get_filename_component(Name ${File} NAME)
  if(NOT Name MATCHES "^${CPACK_PCIHOOK_LIBRARY_PACKAGE}_.*\\.deb$")
    continue()
  endif()
  set(Tree ${File}.tree)
  file(REMOVE_RECURSE ${Tree})
  execute_process(COMMAND dpkg-deb -R ${File} ${Tree} COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE ${Tree}/DEBIAN/postinst ${Tree}/DEBIAN/postrm)
  file(WRITE ${Tree}/DEBIAN/triggers "activate-noawait ldconfig\n")
  execute_process(COMMAND dpkg-deb --root-owner-group -Zgzip -b ${Tree} ${File} OUTPUT_QUIET
                  COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE_RECURSE ${Tree})
endforeach()
