# The desktop entry for the game installed under a prefix. A launcher (GLib's, and so GNOME's and
# most menus) leaves out an entry whose program it cannot find, and looks for a bare name on the
# session's PATH only: the package's /usr/games is there, a prefix such as ~/.local/games is not.
# So the entry names the program in those folders and gives its whole path anywhere else. Used at
# configure time for the build folder's copy and again at install time, when the prefix may be
# another one (cmake --install --prefix).

cmake_policy(VERSION 3.25) # install scripts run without the project's policies

# Folders on every user's PATH, and so on a desktop session's, on Debian and elsewhere.
set(PELORIN_ENTRY_PATH_FOLDERS "/usr/bin" "/usr/games")

# value written as the Desktop Entry Specification's string type: a backslash and the control
# characters that have an escape are escaped; the others cannot stand in an entry at all.
function(pelorin_entry_string out value)
    set(unwritable "")
    foreach(code RANGE 1 31)
        if(NOT code EQUAL 9 AND NOT code EQUAL 10 AND NOT code EQUAL 13)
            string(ASCII ${code} c)
            string(APPEND unwritable "${c}")
        endif()
    endforeach()
    string(ASCII 127 c)
    string(APPEND unwritable "${c}")
    if(value MATCHES "[${unwritable}]")
        message(FATAL_ERROR "A desktop entry cannot name \"${value}\": it holds a control "
                            "character. Install into a folder whose path has none.")
    endif()
    string(REPLACE "\\" "\\\\" value "${value}")
    string(REPLACE "\n" "\\n" value "${value}")
    string(REPLACE "\t" "\\t" value "${value}")
    string(REPLACE "\r" "\\r" value "${value}")
    set(${out} "${value}" PARENT_SCOPE)
endfunction()

# The TryExec= and Exec= values that start program (a whole path).
function(pelorin_entry_exec tryexec_out exec_out program)
    cmake_path(GET program PARENT_PATH folder)
    if(folder IN_LIST PELORIN_ENTRY_PATH_FOLDERS)
        cmake_path(GET program FILENAME name)
        set(${tryexec_out} "${name}" PARENT_SCOPE)
        set(${exec_out} "${name}" PARENT_SCOPE)
        return()
    endif()
    pelorin_entry_string(tryexec "${program}")
    # Exec= is a command line: an argument with a reserved character goes in double quotes, in
    # which ", `, $ and \ take a backslash; a literal % is %% anywhere in the line. Then the whole
    # line is a string value like any other.
    set(argument "${program}")
    if(argument MATCHES "[ \t\n\"'\\\\><~|&;$*?#()`]")
        string(REPLACE "\\" "\\\\" argument "${argument}")
        string(REPLACE "\"" "\\\"" argument "${argument}")
        string(REPLACE "`" "\\`" argument "${argument}")
        string(REPLACE "$" "\\$" argument "${argument}")
        set(argument "\"${argument}\"")
    endif()
    if(argument MATCHES "%")
        # GLib (2.74 at least) looks for the program before it reads %% as %, so it finds none.
        message(WARNING "The desktop entry names ${program}, whose path holds a %: launchers built "
                        "on GLib leave such an entry out of their menus. A prefix without one "
                        "avoids that.")
    endif()
    string(REPLACE "%" "%%" argument "${argument}")
    pelorin_entry_string(exec "${argument}")
    set(${tryexec_out} "${tryexec}" PARENT_SCOPE)
    set(${exec_out} "${exec}" PARENT_SCOPE)
endfunction()

# The entry's text from template for the game installed under prefix: its program is named
# program_name in bindir (relative to prefix, or a whole path). The template's other @VARIABLES@
# come from the caller.
function(pelorin_desktop_entry out template prefix bindir program_name)
    if(IS_ABSOLUTE "${bindir}")
        set(program "${bindir}/${program_name}")
    else()
        set(program "${prefix}/${bindir}/${program_name}")
    endif()
    cmake_path(ABSOLUTE_PATH program NORMALIZE)
    pelorin_entry_exec(PELORIN_ENTRY_TRYEXEC PELORIN_ENTRY_EXEC "${program}")
    file(READ "${template}" text)
    string(CONFIGURE "${text}" text @ONLY)
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

# At install time: installs the build folder's copy of the entry (built, for the prefix the build
# was configured with) into destination, as the other files are installed, then writes over it the
# entry for the prefix of this install. DESTDIR is not part of that prefix: a package staged in a
# folder names its program where the package puts it.
function(pelorin_install_desktop_entry built destination template bindir program_name)
    file(INSTALL DESTINATION "${destination}" TYPE FILE FILES "${built}")
    pelorin_desktop_entry(text "${template}" "${CMAKE_INSTALL_PREFIX}" "${bindir}"
                          "${program_name}")
    cmake_path(GET built FILENAME name)
    set(installed "${destination}/${name}")
    if(IS_ABSOLUTE "${installed}")
        set(installed "$ENV{DESTDIR}${installed}")
    endif()
    file(READ "${installed}" old)
    if(NOT old STREQUAL text)
        file(WRITE "${installed}" "${text}")
    endif()
endfunction()
