cmake_minimum_required(VERSION 3.25)
# Runs the headless game with each screenshot script in a fresh home of its own and a fixed
# seed, so the pictures never depend on the settings or scores of whoever builds, and the
# game in play is the same game on every build.
# -DGAME=program -DAUTOPLAY_SCRIPT=corvent-autoplay-script -DDATA=data folder
# -DSCRIPTS=folder of *.txt -DOUT=folder of the pictures
set(home ${OUT}/home)
file(MAKE_DIRECTORY ${OUT})

# A game played by the mouse that follows the ball: corvent-autoplay-script writes the
# moves after the menu lines of MENU with the same seed, and the script is cut at AT ms
# with a screenshot SHOT there.
function(write_played_script menu at shot out)
  execute_process(
    COMMAND ${AUTOPLAY_SCRIPT} --data ${DATA} --seed 7 --menu ${SCRIPTS}/${menu} --boards 1
            --out ${OUT}/${menu}.full
    RESULT_VARIABLE result
    OUTPUT_VARIABLE output
    ERROR_VARIABLE output)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${menu}: corvent-autoplay-script ended with ${result}\n${output}")
  endif()
  file(STRINGS ${OUT}/${menu}.full lines)
  set(kept "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^([0-9]+) " AND CMAKE_MATCH_1 GREATER at)
      break()
    endif()
    string(APPEND kept "${line}\n")
  endforeach()
  file(WRITE ${out} "${kept}${at} screenshot ${shot}\n+10 end\n")
  file(REMOVE ${OUT}/${menu}.full)
endfunction()
write_played_script(game-powerups.txt 26900 game-powerups.png ${OUT}/game-powerups.txt)

foreach(run "main-menu.txt|" "game.txt|--scene;stdgamemenu" "${OUT}/game-powerups.txt|")
  string(REPLACE "|" ";" fields "${run}")
  list(POP_FRONT fields script)
  if(NOT IS_ABSOLUTE ${script})
    set(script ${SCRIPTS}/${script})
  endif()
  file(REMOVE_RECURSE ${home})
  file(MAKE_DIRECTORY ${home}/config ${home}/data)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env HOME=${home} XDG_CONFIG_HOME=${home}/config
            XDG_DATA_HOME=${home}/data CORVENT_COMMON_DATA_HOME=${home}/data
            ${GAME} --headless --seed 7 --data ${DATA} ${fields} --script ${script}
    WORKING_DIRECTORY ${OUT}
    RESULT_VARIABLE result
    OUTPUT_VARIABLE output
    ERROR_VARIABLE output)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${script}: the game ended with ${result}\n${output}")
  endif()
endforeach()
file(REMOVE_RECURSE ${home} ${OUT}/game-powerups.txt)
