# The English catalogue holds every text the user sees: the template made from the sources
# (xgettext over the marked texts, plus the string table) against po/en.po, judged by
# msgcmp; and every catalogue passes msgfmt's checks of format specifiers, headers and
# menu accelerators. -DSRC=<source tree> -DWORK=<scratch folder>
find_program(PYTHON python3 REQUIRED)
find_program(MSGCMP msgcmp REQUIRED)
find_program(MSGFMT msgfmt REQUIRED)
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND ${PYTHON} ${SRC}/po/make-template.py ${SRC} ${WORK}/qel.pot RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the template could not be made")
endif()
execute_process(COMMAND ${MSGCMP} ${SRC}/po/en.po ${WORK}/qel.pot RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "po/en.po lacks the translation of texts the user sees (above)")
endif()
file(GLOB catalogues ${SRC}/po/*.po)
foreach(po IN LISTS catalogues)
  execute_process(COMMAND ${MSGFMT} --check --check-accelerators=& -o /dev/null ${po} RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${po} fails msgfmt's checks (above)")
  endif()
endforeach()
