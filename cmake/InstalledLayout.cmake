# cmake -DBUILD_DIR=<build> -DWORK_DIR=<scratch folder> -P InstalledLayout.cmake
# Installs the build under a temporary prefix, lays out a demo with the
# installed terravis and evaluates its project with the installed valdor,
# all in a scratch home; then checks that nothing below the prefix changed.
function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${ARGN}\nended with ${status}\n${out}\n${err}")
  endif()
  set(out "${out}" PARENT_SCOPE)
endfunction()

function(listing folder result)
  file(GLOB_RECURSE files LIST_DIRECTORIES true RELATIVE ${folder} ${folder}/*)
  list(SORT files)
  set(${result} "${files}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE ${WORK_DIR})
set(prefix ${WORK_DIR}/prefix)
set(demo ${WORK_DIR}/demo)
run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})
listing(${prefix} installed)
foreach(file bin/valdor bin/terravis share/valdor/VALDOR.mdb share/valdor/VALDOR.hlp
             share/applications/valdor.desktop share/man/man1/valdor.1.gz)
  if(NOT EXISTS ${prefix}/${file})
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()

set(ENV{HOME} ${WORK_DIR}/home)
set(ENV{XDG_CONFIG_HOME} ${WORK_DIR}/home/.config)
set(ENV{XDG_DATA_HOME} ${WORK_DIR}/home/.local/share)
run(${prefix}/bin/terravis --demo ${demo} --no-start)
if(NOT EXISTS ${demo}/PROJEKTE/TE0000.00/VALDOR.mdb OR NOT EXISTS ${demo}/DATEN/ARCHIV.mdb)
  message(FATAL_ERROR "the installed terravis laid out no demo in ${demo}")
endif()
if(EXISTS ${demo}/VALDOR OR EXISTS ${demo}/TERRAVIS)
  message(FATAL_ERROR "the demo of a system installation holds a copy of the program")
endif()

run(${prefix}/bin/valdor --evaluate ${demo}/PROJEKTE/TE0000.00/VALDOR.mdb --csv - --lang en --quiet)
if(NOT out MATCHES "\nB1-3\\.2,0,")
  message(FATAL_ERROR "the installed valdor evaluated nothing:\n${out}")
endif()

listing(${prefix} after)
if(NOT after STREQUAL installed)
  message(FATAL_ERROR "files below the prefix changed at run time:\nbefore: ${installed}\nafter: ${after}")
endif()
file(REMOVE_RECURSE ${WORK_DIR})
