/*
 * Sorts the arguments into positionals and options in one pass from left to right, and looks
 * options up by name afterwards. Repeated options are all stored, and the lookup decides which one
 * counts.
 */
#include "tools/command_line.h"

bool CommandLine::Has(const char* name) const { return Value(name) != nullptr; }

const std::string* CommandLine::Value(const char* name) const {
    // The search runs on after a match so that a later option overrides an earlier one. The
    // pointer is into options and holds only while that vector is unchanged.
    const std::string* found = nullptr;
    for (const ParsedOption& option : options) {
        if (option.name == name) found = &option.value;
    }
    return found;
}

bool ParseCommandLine(const std::vector<std::string>& args, const std::vector<OptionInfo>& options,
                      CommandLine* out, std::string* error) {
    bool optionsEnded = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Short arguments such as "-" or "-x" are positional. Only the first "--" is dropped; a
        // second one is kept as an argument.
        if (optionsEnded || arg.size() < 3 || arg.compare(0, 2, "--") != 0) {
            if (!optionsEnded && arg == "--") {
                optionsEnded = true;
            } else {
                out->positional.push_back(arg);
            }
            continue;
        }
        std::string name = arg.substr(2);
        if (name == "help") {
            out->help = true;
            continue;
        }
        const OptionInfo* info = nullptr;
        for (const OptionInfo& known : options) {
            if (name == known.name) info = &known;
        }
        if (!info) {
            *error = "unknown option " + arg;
            return false;
        }
        ParsedOption option{name, ""};
        if (info->takesValue) {
            if (i + 1 >= args.size()) {
                *error = "option " + arg + " needs a value";
                return false;
            }
            // The next argument is the value whatever it looks like, even "--help".
            option.value = args[++i];
        }
        out->options.push_back(option);
    }
    return true;
}
