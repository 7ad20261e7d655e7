# Lays out the program folder's data files without overwriting what a user already has.
file(MAKE_DIRECTORY ${DIR}/Data ${DIR}/Backup ${DIR}/bmp)
if(NOT EXISTS ${DIR}/Data/kelpo.dat)
  file(COPY_FILE ${SRC} ${DIR}/Data/kelpo.dat)
endif()
if(NOT EXISTS ${DIR}/ConSQL.ini)
  file(WRITE ${DIR}/ConSQL.ini "[Server]\r\nPath=\r\n")
endif()
# Program files (not user data) follow the source.
if(EXISTS ${RESOURCES}/Ime.DCT)
  file(COPY_FILE ${RESOURCES}/Ime.DCT ${DIR}/Ime.DCT ONLY_IF_DIFFERENT)
endif()
