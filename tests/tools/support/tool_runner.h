// Runs the built tocsinet-db with arguments and collects its exit status and output.
#pragma once

#include <string>
#include <vector>

#include "support/file_text.h"

struct ToolResult {
    int status;  // exit status, -1 when the tool did not exit normally
    std::string out;
    std::string err;
};

// Runs tocsinet-db with args; its standard output and error are captured in files of dir.
// A runner (a command line such as "setpriv ...") goes before the tool when given.
ToolResult RunTool(const std::string& dir, const std::vector<std::string>& args,
                   const std::string& runner = "");

// Runs a shell command line in which TOOL stands for the tool's path; returns the exit status.
int RunShell(const std::string& commandLine);
