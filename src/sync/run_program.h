// Runs a program with arguments (no shell), standard input from /dev/null, and collects
// what it writes to standard output and error together.
#pragma once

#include <string>
#include <vector>

// extraEnvironment holds "NAME=value" entries added to the program's environment.
// Returns its exit status, or -1 when it cannot be started or does not exit normally
// (output then says why).
int RunProgram(const std::vector<std::string>& arguments,
               const std::vector<std::string>& extraEnvironment, std::string* output);
