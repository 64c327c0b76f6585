# Runs the icon generator into a scratch folder and fails when the set of files it makes, or
# any one of them, differs from what is committed in packaging/linux/icons.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND ${ICONS} ${WORK} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the icon generator failed: ${result}")
endif()
file(GLOB_RECURSE made RELATIVE ${WORK} ${WORK}/*)
file(GLOB_RECURSE committed RELATIVE ${COMMITTED} ${COMMITTED}/*)
list(SORT made)
list(SORT committed)
if(NOT made STREQUAL committed)
  message(FATAL_ERROR "the generator makes [${made}] but [${committed}] is committed; "
    "build kestrum_regenerate_resources and commit the result")
endif()
if(NOT made)
  message(FATAL_ERROR "the generator made no icon")
endif()
foreach(name ${made})
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/${name} ${COMMITTED}/${name}
    RESULT_VARIABLE differs)
  if(NOT differs EQUAL 0)
    message(FATAL_ERROR "${name} differs from what the generator makes; "
      "build kestrum_regenerate_resources and commit the result")
  endif()
endforeach()
