# The sanitizer build compiles its sources in batches (CMAKE_UNITY_BUILD, set by the debug preset): each batch
# parses the standard library, the JSON library and the game's headers once for several files, which is most of
# a file's compile time. Files whose file-local helpers share a name with another file's in the same target are
# compiled on their own; add a file here when a batch fails with "redefinition of" a name in an anonymous
# namespace or a static one.
function(tilepath_compile_alone target)
    if(TARGET ${target})
        set_source_files_properties(${ARGN} TARGET_DIRECTORY ${target} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
endfunction()

tilepath_compile_alone(tilepath_game
    ${PROJECT_SOURCE_DIR}/src/popups/Panels.cpp
    ${PROJECT_SOURCE_DIR}/src/scenes/MainMenuScene.cpp
    ${PROJECT_SOURCE_DIR}/src/scenes/PanelsScene.cpp)
tilepath_compile_alone(scenario
    ${PROJECT_SOURCE_DIR}/tests/scenario/BoardShuffleTest.cpp
    ${PROJECT_SOURCE_DIR}/tests/scenario/BoardTurnTest.cpp
    ${PROJECT_SOURCE_DIR}/tests/scenario/TutorialTest.cpp)
tilepath_compile_alone(unit_board ${PROJECT_SOURCE_DIR}/tests/unit/board/PathFindingLinkTest.cpp)
# The front end's tests each keep their own drawing fixtures (targets, fonts) under the same short names, and
# any new file regroups the batches into another clash: they compile one by one.
if(TARGET unit_frontend)
    set_target_properties(unit_frontend PROPERTIES UNITY_BUILD OFF)
endif()
tilepath_compile_alone(unit_platform ${PROJECT_SOURCE_DIR}/tests/unit/platform/RoutineTest.cpp)
tilepath_compile_alone(tilepath-monkey ${PROJECT_SOURCE_DIR}/tests/monkey/Invariants.cpp)
tilepath_compile_alone(tilepath_bench ${PROJECT_SOURCE_DIR}/bench/LevelLabBench.cpp)
