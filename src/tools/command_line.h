// Command-line parsing for tocsinet-db: positional arguments and "--name [value]"
// options, kept in command-line order. "--" ends the options, so a message may start
// with "-".
#pragma once

#include <string>
#include <vector>

struct OptionInfo {
    const char* name;  // without the leading "--"
    bool takesValue;
};

struct ParsedOption {
    std::string name;
    std::string value;
};

struct CommandLine {
    std::vector<std::string> positional;
    std::vector<ParsedOption> options;  // in command-line order
    bool help = false;

    bool Has(const char* name) const;
    // The value of the last occurrence of name, or null.
    const std::string* Value(const char* name) const;
};

// Parses args against the known options. "--help" anywhere sets help. False with a message in error
// for an unknown option or a missing value.
bool ParseCommandLine(const std::vector<std::string>& args, const std::vector<OptionInfo>& options,
                      CommandLine* out, std::string* error);
