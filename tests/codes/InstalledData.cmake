# The data folder as the build installs it: the data component into a fresh prefix, qeltool
# beside it, and qeltool finds the field databases there from its own location.
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --component data --prefix ${PREFIX}
                RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "installing the data failed: ${rc}")
endif()
foreach(f database/fenar.xml database/zdffields.xml database/ryvarlist.txt README)
  if(NOT EXISTS ${PREFIX}/share/qelstudio/${f})
    message(FATAL_ERROR "not installed: share/qelstudio/${f}")
  endif()
endforeach()
file(COPY ${QELTOOL} DESTINATION ${PREFIX}/bin)
get_filename_component(tool ${QELTOOL} NAME)
foreach(type vy ry)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=QEL_DATA_DIR
                          QEL_REGISTRY_USER_DIR=${PREFIX}/registry QEL_REGISTRY_MACHINE_DIR=${PREFIX}/registry
                          ${PREFIX}/bin/${tool} fielddb ${type}
                  WORKING_DIRECTORY /
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "qeltool fielddb ${type}: ${rc} ${err}")
  endif()
  if(NOT out MATCHES "^# ${PREFIX}/share/qelstudio/database/[a-z]+\\.xml: [0-9]+ groups")
    message(FATAL_ERROR "qeltool fielddb ${type} did not read the installed data: ${out}")
  endif()
endforeach()
file(REMOVE_RECURSE ${PREFIX})
message(STATUS "installed data found")
