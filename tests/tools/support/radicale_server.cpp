/*
 * Starts a Radicale process for a test and makes a calendar in it over HTTP. The constructor picks
 * a port, writes the user and configuration files, forks the server, waits until it accepts
 * connections and then sends MKCALENDAR. If a step fails the object is left with no process, so a
 * test should ask Running() before it uses the URL. StoredItems reads the server's folder on disk
 * and not the network.
 */
#include "tools/support/radicale_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <dirent.h>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>
#include <vector>

#include "support/file_text.h"

namespace {

// The port in the address is 0, so bind lets the kernel choose one and getsockname tells which.
// The socket is closed again so that the server can bind that port itself. Returns -1 on failure.
int FreePort() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    int port = -1;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), size) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0) {
        port = ntohs(address.sin_port);
    }
    close(fd);
    return port;
}

bool Answers(int port) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    bool ok = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return ok;
}

}  // namespace

RadicaleServer::RadicaleServer(const std::string& dir, const std::string& user,
                               const std::string& password)
    : dir_(dir) {
    int port = FreePort();
    if (port < 0) return;
    // The temporary streams are destroyed at the end of their statements, so both files are
    // complete on disk before the server starts.
    std::ofstream(dir + "/users") << user << ":" << password << "\n";
    std::ofstream(dir + "/radicale.conf")
        << "[server]\nhosts = 127.0.0.1:" << port
        << "\n[auth]\ntype = htpasswd\nhtpasswd_filename = " << dir
        << "/users\nhtpasswd_encryption = plain\n[rights]\ntype = owner_only\n"
        << "[storage]\nfilesystem_folder = " << dir << "/collections\n[logging]\nlevel = warning\n";
    std::string config = dir + "/radicale.conf", log = dir + "/radicale.log";
    pid_ = fork();
    if (pid_ == 0) {
        freopen(log.c_str(), "w", stdout);
        // Opened for appending, because "w" would empty the log a second time.
        freopen(log.c_str(), "a", stderr);
        execl("/usr/bin/python3", "python3", "-m", "radicale", "--config", config.c_str(), nullptr);
        // Reached only when execl fails. _exit ends the child without running the test program's
        // exit handlers or flushing its copied buffers.
        _exit(127);
    }
    // Waits for at most 200 pauses of 50 ms, 10 seconds in all.
    for (int i = 0; i < 200 && !Answers(port); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    url_ = "http://127.0.0.1:" + std::to_string(port) + "/" + user + "/tocsinet/";
    std::string make =
        "/usr/bin/python3 -c \"import base64,http.client,sys;"
        "c=http.client.HTTPConnection('127.0.0.1'," +
        std::to_string(port) +
        ");"
        "a=base64.b64encode(b'" +
        user + ":" + password +
        "').decode();"
        "c.request('MKCALENDAR','/" +
        user +
        "/tocsinet/',headers={'Authorization':'Basic '+a});"
        "sys.exit(0 if c.getresponse().status==201 else 1)\"";
    if (!Answers(port) || std::system(make.c_str()) != 0) Stop();
}

RadicaleServer::~RadicaleServer() { Stop(); }

void RadicaleServer::Stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    // Makes a second Stop, such as the destructor's, do nothing.
    pid_ = -1;
}

std::string RadicaleServer::StoredItems() const {
    std::string folder = dir_ + "/collections/collection-root/";
    folder += url_.substr(url_.find('/', 8) + 1);
    std::vector<std::string> names;
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* entry = readdir(dir)) {
            std::string name = entry->d_name;
            if (name.size() > 4 && name.compare(name.size() - 4, 4, ".ics") == 0)
                names.push_back(name);
        }
        closedir(dir);
    }
    // readdir promises no order; sorting makes the result comparable.
    std::sort(names.begin(), names.end());
    std::string all;
    for (const std::string& name : names) all += name + "\n" + ReadFile(folder + name) + "\n";
    return all;
}
