#include "tools/command_line.h"

bool CommandLine::Has(const char* name) const { return Value(name) != nullptr; }

const std::string* CommandLine::Value(const char* name) const {
    const std::string* found = nullptr;
    for (const ParsedOption& option : options) {
        if (option.name == name) found = &option.value;
    }
    return found;
}

bool ParseCommandLine(const std::vector<std::string>& args, const std::vector<OptionSpec>& specs,
                      CommandLine* out, std::string* error) {
    bool optionsEnded = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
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
        const OptionSpec* spec = nullptr;
        for (const OptionSpec& candidate : specs) {
            if (name == candidate.name) spec = &candidate;
        }
        if (!spec) {
            *error = "unknown option " + arg;
            return false;
        }
        ParsedOption option{name, ""};
        if (spec->takesValue) {
            if (i + 1 >= args.size()) {
                *error = "option " + arg + " needs a value";
                return false;
            }
            option.value = args[++i];
        }
        out->options.push_back(option);
    }
    return true;
}
