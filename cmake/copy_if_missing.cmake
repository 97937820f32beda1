# cmake -DSRC=... -DDST=... -P copy_if_missing.cmake
# Places the delivered settings file beside the built program once; the user's
# own settings written there later are never overwritten by a rebuild.
if(NOT EXISTS "${DST}")
  configure_file("${SRC}" "${DST}" COPYONLY)
endif()
