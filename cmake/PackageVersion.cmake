# The package version of a build, so that apt-get takes every later build for an upgrade:
#   <base>.<last commit's time in UTC, YYYYMMDDHHMMSS>+g<its short hash>
# followed by .m<configure time> when tracked files differ from that commit, and
#   <base>.<configure time>
# outside a git checkout of its own. Digits, letters, "." and "+" only: a version without a
# Debian revision may hold no "-", and "~" would sort it below the bare <base>.
#
# In script mode (cmake -DSOURCE_DIR=... -DBASE=... -P PackageVersion.cmake) it prints the
# version of SOURCE_DIR.

# The git checkout whose top folder is `source_dir`, or nothing: a tree unpacked inside
# someone else's checkout is not that checkout's commit.
function(_arkelo_git out source_dir)
    set(${out} "" PARENT_SCOPE)
    find_package(Git QUIET)
    if(NOT GIT_FOUND)
        return()
    endif()
    execute_process(COMMAND ${GIT_EXECUTABLE} -C ${source_dir} rev-parse --show-toplevel
        OUTPUT_VARIABLE top OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE rc ERROR_QUIET)
    file(REAL_PATH "${source_dir}" source_real)
    if(rc EQUAL 0 AND top)
        file(REAL_PATH "${top}" top_real)
        if(top_real STREQUAL source_real)
            set(${out} ${GIT_EXECUTABLE} --no-optional-locks -C ${source_dir} PARENT_SCOPE)
        endif()
    endif()
endfunction()

function(arkelo_package_version out base source_dir)
    string(TIMESTAMP now "%Y%m%d%H%M%S" UTC)
    _arkelo_git(git ${source_dir})
    set(commit "")
    if(git)
        # The committer's time, read in UTC: a later commit made in a zone west of the
        # earlier one's can show an earlier local time.
        execute_process(COMMAND ${CMAKE_COMMAND} -E env TZ=UTC0
                ${git} log -1 --format=%cd+g%h --date=format-local:%Y%m%d%H%M%S
            OUTPUT_VARIABLE commit OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE rc
            ERROR_QUIET)
        if(NOT rc EQUAL 0 OR NOT commit MATCHES "^[0-9]+\\+g[0-9a-f]+$")
            set(commit "")
        endif()
    endif()
    if(NOT commit)
        set(${out} ${base}.${now} PARENT_SCOPE)
        return()
    endif()
    execute_process(COMMAND ${git} status --porcelain --untracked-files=no
        OUTPUT_VARIABLE changes RESULT_VARIABLE rc ERROR_QUIET)
    if(NOT rc EQUAL 0 OR changes)
        string(APPEND commit .m${now})
    endif()
    set(${out} ${base}.${commit} PARENT_SCOPE)
endfunction()

# Where git notes every commit, checkout and reset of the checkout, for a configure that
# should run again after one; nothing outside git.
function(arkelo_package_version_inputs out source_dir)
    set(${out} "" PARENT_SCOPE)
    _arkelo_git(git ${source_dir})
    if(git)
        execute_process(COMMAND ${git} rev-parse --path-format=absolute --git-path logs/HEAD
            OUTPUT_VARIABLE log OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE rc ERROR_QUIET)
        if(rc EQUAL 0 AND EXISTS "${log}")
            set(${out} ${log} PARENT_SCOPE)
        endif()
    endif()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
    arkelo_package_version(version ${BASE} ${SOURCE_DIR})
    execute_process(COMMAND ${CMAKE_COMMAND} -E echo ${version})
endif()
