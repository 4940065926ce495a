cmake_minimum_required(VERSION 3.25)
# Runs the headless game with each screenshot script in a fresh home of its own and a fixed
# seed, so the pictures never depend on the settings or scores of whoever builds, and the
# game in play is the same game on every build.
# -DGAME=program -DDATA=data folder -DSCRIPTS=folder of *.txt -DOUT=folder of the pictures
set(home ${OUT}/home)
file(REMOVE_RECURSE ${home})
file(MAKE_DIRECTORY ${home}/config ${home}/data)
foreach(run "main-menu.txt|" "game.txt|--scene;stdgamemenu")
  string(REPLACE "|" ";" fields "${run}")
  list(POP_FRONT fields script)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env HOME=${home} XDG_CONFIG_HOME=${home}/config
            XDG_DATA_HOME=${home}/data CORVENT_COMMON_DATA_HOME=${home}/data
            ${GAME} --headless --seed 7 --data ${DATA} ${fields} --script ${SCRIPTS}/${script}
    WORKING_DIRECTORY ${OUT}
    RESULT_VARIABLE result
    OUTPUT_VARIABLE output
    ERROR_VARIABLE output)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${script}: the game ended with ${result}\n${output}")
  endif()
endforeach()
file(REMOVE_RECURSE ${home})
