// A real Radicale CalDAV server for one test: started on 127.0.0.1 at a free port with
// one user (plain htpasswd) and one calendar, its data in a folder of the test; stopped
// when the object goes.
#pragma once

#include <sys/types.h>

#include <string>

class RadicaleServer {
public:
    RadicaleServer(const std::string& dir, const std::string& user, const std::string& password);
    ~RadicaleServer();
    RadicaleServer(const RadicaleServer&) = delete;
    RadicaleServer& operator=(const RadicaleServer&) = delete;

    bool Running() const { return pid_ > 0; }
    // The calendar's own URL: http://127.0.0.1:PORT/USER/tocsinet/
    const std::string& CalendarUrl() const { return url_; }
    // The calendar's items as the server stores them: "name\ncontent\n" of each, sorted.
    std::string StoredItems() const;
    void Stop();

private:
    std::string dir_;
    std::string url_;
    pid_t pid_ = -1;
};
