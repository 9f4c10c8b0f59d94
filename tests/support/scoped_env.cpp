/*
 * Changes a variable and restores it on destruction.
 */
#include "support/scoped_env.h"

#include <cstdlib>

ScopedEnv::ScopedEnv(const char* name, const char* value, void (*reread)())
    : name_(name), reread_(reread) {
    // Copied before setenv can invalidate the pointer; had_ tells unset from empty.
    if (const char* old = std::getenv(name)) old_ = old, had_ = true;
    value ? setenv(name, value, 1) : unsetenv(name);
    if (reread_) reread_();
}

ScopedEnv::~ScopedEnv() {
    had_ ? setenv(name_, old_.c_str(), 1) : unsetenv(name_);
    if (reread_) reread_();
}
