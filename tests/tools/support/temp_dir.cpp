// The tool tests use the reminders tests' temporary directory.
#include "reminders/support/temp_dir.cpp"
