// A test file's whole content, read or written at once.
#pragma once

#include <string>

// The whole content of a file, "" when it cannot be read.
std::string ReadFile(const std::string& path);

// Writes text to path, replacing it.
void WriteFile(const std::string& path, const std::string& text);
