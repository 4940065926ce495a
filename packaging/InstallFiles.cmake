# Run by `cmake --install` (and by CPack): writes the files that name installed paths for
# the prefix of this install, then installs them. The variables come from
# packaging/CMakeLists.txt; CMAKE_INSTALL_PREFIX is the prefix of this install.
get_filename_component(prefix "${CMAKE_INSTALL_PREFIX}" ABSOLUTE)
set(BINDIR "${prefix}/${CORVENT_BINDIR}")
# Set by the package build: the programs move to the folder where Debian keeps games and
# their servers (they were installed before this script runs; the game finds its data in
# ../share/corvent from there too).
if(CORVENT_GAME_DIR)
  set(games "${prefix}/${CORVENT_GAME_DIR}")
  file(MAKE_DIRECTORY "$ENV{DESTDIR}${games}")
  foreach(program corvent corvent-room corvent-master corvent-autoplay)
    file(RENAME "$ENV{DESTDIR}${BINDIR}/${program}" "$ENV{DESTDIR}${games}/${program}")
  endforeach()
  file(GLOB left "$ENV{DESTDIR}${BINDIR}/*")
  if(NOT left)
    file(REMOVE_RECURSE "$ENV{DESTDIR}${BINDIR}")
  endif()
  set(BINDIR "${games}")
endif()
set(DATADIR "${prefix}/${CORVENT_DATAROOTDIR}/corvent")
set(DOCDIR "${prefix}/${CORVENT_DOCDIR}")
set(APP_ID "${CORVENT_APP_ID}")
set(VERSION "${CORVENT_VERSION}")
set(HOMEPAGE "${CORVENT_HOMEPAGE}")
set(MAINTAINER "${CORVENT_MAINTAINER}")
set(LICENSE "${CORVENT_LICENSE}")
set(RELEASE_DATE "${CORVENT_RELEASE_DATE}")

# A stage of this install's own: installs into several prefixes may run at once.
string(RANDOM LENGTH 12 stage_id)
set(CORVENT_STAGE "${CORVENT_STAGE}-${stage_id}")
file(MAKE_DIRECTORY "${CORVENT_STAGE}")

# Copies `source` (relative to packaging/) with its @VALUES@ filled in as `name` into
# `destination` (relative to the prefix); GZIP compresses it as Debian wants documents.
function(corvent_install_configured source name destination)
  cmake_parse_arguments(arg "GZIP" "" "" ${ARGN})
  configure_file("${CORVENT_PACKAGING}/${source}" "${CORVENT_STAGE}/${name}" @ONLY)
  set(file "${CORVENT_STAGE}/${name}")
  if(arg_GZIP)
    execute_process(COMMAND gzip -9 -n -f "${file}" RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "cannot compress ${file}")
    endif()
    set(file "${file}.gz")
  endif()
  file(INSTALL "${file}" DESTINATION "${prefix}/${destination}")
endfunction()

corvent_install_configured(corvent.desktop.in ${APP_ID}.desktop
                           ${CORVENT_DATAROOTDIR}/applications)
corvent_install_configured(corvent.metainfo.xml.in ${APP_ID}.metainfo.xml
                           ${CORVENT_DATAROOTDIR}/metainfo)
foreach(page corvent.6 corvent-room.6 corvent-autoplay.6 corvent-master.8)
  string(REGEX MATCH "[0-9]$" section "${page}")
  corvent_install_configured(man/${page} ${page} ${CORVENT_MANDIR}/man${section} GZIP)
endforeach()
foreach(unit corvent-room.service corvent-master.service)
  corvent_install_configured(systemd/${unit}.in ${unit} ${CORVENT_DOCDIR}/examples)
  # Set by the package build: the units go where systemd looks for them (not enabled).
  if(CORVENT_SYSTEMD_UNIT_DIR)
    file(INSTALL "${CORVENT_STAGE}/${unit}" DESTINATION "${CORVENT_SYSTEMD_UNIT_DIR}")
  endif()
endforeach()
corvent_install_configured(debian/copyright.in copyright ${CORVENT_DOCDIR})
# A native package's changelog is "changelog.gz".
corvent_install_configured(debian/changelog changelog ${CORVENT_DOCDIR} GZIP)

file(REMOVE_RECURSE "${CORVENT_STAGE}")
