// What a command-line program gets from the system and hands back to it:
// its arguments and its lines on standard error, apart from the window
// system, for dudovado-solve.
#pragma once

#include <string>
#include <vector>

namespace platform {

// The arguments after the program's name, in UTF-8, the form that files.h
// takes names in. Windows hands main its arguments in the ANSI code page,
// which cannot spell most names of other scripts, so there they come from
// the wide command line.
std::vector<std::string> program_arguments(int argc, char** argv);

// Writes line, UTF-8, and a line end to standard error: the bytes to a
// file or a pipe, the characters themselves to a Windows console, whose
// code page is seldom UTF-8.
void print_error_line(const std::string& line);

}  // namespace platform
