/*
 * Builds a shell command, runs it through std::system and turns the wait status into an exit
 * status. RunTool also redirects the output to two files, which the next run in that directory
 * overwrites.
 */
#include "tools/support/tool_runner.h"

#include <sys/wait.h>
#include <cstdlib>

namespace {

const char* const kTool = TOCSINET_BINARY_DIR "/tocsinet-db";

// Closes the quotes around an apostrophe: it's becomes 'it'\''s'.
std::string Quote(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) {
        if (c == '\'') {
            quoted += "'\\''";
        } else {
            quoted += c;
        }
    }
    return quoted + "'";
}

int ExitStatus(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }

}  // namespace

ToolResult RunTool(const std::string& dir, const std::vector<std::string>& args,
                   const std::string& runner) {
    std::string out = dir + "/tool.out", err = dir + "/tool.err";
    // The runner stays unquoted so that the shell splits it into words.
    std::string command = (runner.empty() ? "" : runner + " ") + Quote(kTool);
    for (const std::string& arg : args) command += " " + Quote(arg);
    command += " >" + Quote(out) + " 2>" + Quote(err) + " </dev/null";
    ToolResult result;
    result.status = ExitStatus(std::system(command.c_str()));
    result.out = ReadFile(out);
    result.err = ReadFile(err);
    return result;
}

int RunShell(const std::string& commandLine) {
    std::string command;
    for (size_t i = 0; i < commandLine.size(); ++i) {
        if (commandLine.compare(i, 4, "TOOL") == 0) {
            command += Quote(kTool);
            // With the loop's own step this skips the four letters of TOOL.
            i += 3;
        } else {
            command += commandLine[i];
        }
    }
    return ExitStatus(std::system(command.c_str()));
}
