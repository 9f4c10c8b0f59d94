// Runs the built tocsinet-db with arguments and collects its exit status and output.
#pragma once

#include <string>
#include <vector>

struct ToolResult {
    int status;  // exit status, -1 when the tool did not exit normally
    std::string out;
    std::string err;
};

// Runs tocsinet-db with args; its standard output and error are captured in files of dir.
ToolResult RunTool(const std::string& dir, const std::vector<std::string>& args);

// Runs a shell command line in which TOOL stands for the tool's path; returns the exit status.
int RunShell(const std::string& commandLine);

// The whole content of a file, "" when it cannot be read.
std::string ReadFile(const std::string& path);

// Writes text to path, replacing it.
void WriteFile(const std::string& path, const std::string& text);
