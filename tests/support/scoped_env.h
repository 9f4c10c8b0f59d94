// Environment variables set for one test's life, then put back as they were.
#pragma once

#include <ctime>
#include <string>

// Sets name to value (or with null unsets it) until the object ends; reread, when given,
// is called after each change so that what caches the variable sees it.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value, void (*reread)() = nullptr);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    std::string old_;
    bool had_ = false;
    void (*reread_)();
};

// Sets TZ, and the local time with it, until the object ends.
class ScopedTimeZone : public ScopedEnv {
public:
    explicit ScopedTimeZone(const char* zone) : ScopedEnv("TZ", zone, tzset) {}
};
