# Runs the icon generator into a scratch folder and fails when the set of files it makes, or
# any one of them, differs from what is committed: the hicolor tree in packaging/linux/icons
# (COMMITTED) and the .ico files in platform/win32/resources (WINDOWS_COMMITTED), which also
# holds the resource scripts and is therefore compared on its .ico files alone.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/hicolor_tree ${WORK}/windows)
execute_process(COMMAND ${ICONS} ${WORK}/hicolor_tree ${WORK}/windows RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the icon generator failed: ${result}")
endif()

function(compare_icon_files made_folder committed_folder pattern)
  file(GLOB_RECURSE made RELATIVE ${made_folder} ${made_folder}/${pattern})
  file(GLOB_RECURSE committed RELATIVE ${committed_folder} ${committed_folder}/${pattern})
  list(SORT made)
  list(SORT committed)
  if(NOT made STREQUAL committed)
    message(FATAL_ERROR "the generator makes [${made}] but [${committed}] is committed in "
      "${committed_folder}; build kestrum_regenerate_resources and commit the result")
  endif()
  if(NOT made)
    message(FATAL_ERROR "the generator made no icon in ${made_folder}")
  endif()
  foreach(name ${made})
    execute_process(
      COMMAND ${CMAKE_COMMAND} -E compare_files ${made_folder}/${name} ${committed_folder}/${name}
      RESULT_VARIABLE differs)
    if(NOT differs EQUAL 0)
      message(FATAL_ERROR "${name} differs from what the generator makes; "
        "build kestrum_regenerate_resources and commit the result")
    endif()
  endforeach()
endfunction()

compare_icon_files(${WORK}/hicolor_tree ${COMMITTED} *)
compare_icon_files(${WORK}/windows ${WINDOWS_COMMITTED} *.ico)
