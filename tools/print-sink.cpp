// print-sink: the far end of the private print server's virtual printers.
//
//   print-sink --ports-file FILE DIR [DIR...]
//
// Listens on one loopback TCP port per DIR (ports chosen by the system) and keeps every
// connection's bytes as one file in that DIR: NNNNNN.part while it arrives, renamed to
// NNNNNN.job once the sender has closed the connection, so a reader never sees half a job.
// Connections that send nothing leave no file. When every port listens, FILE receives one
// line per DIR with its port number, in the order of the arguments (written to a temporary
// name first and renamed, so its existence means "ready"). Runs until SIGTERM or SIGINT.

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

volatile std::sig_atomic_t g_stop = 0;

void onSignal(int)
{
    g_stop = 1;
}

struct Listener
{
    int fd = -1;
    std::string dir;
    int next = 0; // number of the next file in dir
};

struct Connection
{
    Listener* listener = nullptr;
    int file = -1; // opened when the first bytes arrive
    std::string part;
    std::string done;
};

[[noreturn]] void fail(const std::string& what)
{
    std::fprintf(stderr, "print-sink: %s: %s\n", what.c_str(), std::strerror(errno));
    std::exit(1);
}

// Continues the numbering of a folder that already holds jobs from an earlier run.
int nextNumber(const std::string& dir)
{
    int next = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        const std::string stem = entry.path().stem().string();
        if (entry.path().extension() == ".job" && !stem.empty())
            next = std::max(next, std::atoi(stem.c_str()) + 1);
    }
    return next;
}

int listenOnLoopback(int& port)
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        fail("socket");
    sockaddr_in addr {};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), len) != 0 || listen(fd, 16) != 0)
        fail("bind");
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
        fail("getsockname");
    port = ntohs(addr.sin_port);
    return fd;
}

void writePorts(const std::string& file, const std::vector<int>& ports)
{
    const std::string tmp = file + ".tmp";
    FILE* f = std::fopen(tmp.c_str(), "w");
    if (!f)
        fail(tmp);
    for (int port : ports)
        std::fprintf(f, "%d\n", port);
    if (std::fclose(f) != 0 || std::rename(tmp.c_str(), file.c_str()) != 0)
        fail(file);
}

void accept(Listener& listener, std::map<int, Connection>& connections)
{
    const int fd = accept4(listener.fd, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0)
        return;
    connections[fd] = Connection { &listener, -1, {}, {} };
}

// Copies what arrived; answers false when the sender has closed the connection.
bool receive(int fd, Connection& c)
{
    char buffer[65536];
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0)
        return errno == EINTR || errno == EAGAIN;
    if (n == 0)
        return false;
    if (c.file < 0) {
        char name[32];
        std::snprintf(name, sizeof name, "/%06d", c.listener->next++);
        c.part = c.listener->dir + name + ".part";
        c.done = c.listener->dir + name + ".job";
        c.file = open(c.part.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (c.file < 0)
            fail(c.part);
    }
    for (ssize_t off = 0; off < n;) {
        const ssize_t w = write(c.file, buffer + off, static_cast<size_t>(n - off));
        if (w < 0)
            fail(c.part);
        off += w;
    }
    return true;
}

void finish(int fd, Connection& c)
{
    close(fd);
    if (c.file >= 0) {
        close(c.file);
        if (std::rename(c.part.c_str(), c.done.c_str()) != 0)
            fail(c.done);
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 4 || std::string(argv[1]) != "--ports-file") {
        std::fprintf(stderr, "usage: print-sink --ports-file FILE DIR [DIR...]\n");
        return 2;
    }
    std::signal(SIGTERM, onSignal);
    std::signal(SIGINT, onSignal);
    std::signal(SIGPIPE, SIG_IGN);

    std::vector<Listener> listeners(static_cast<size_t>(argc - 3));
    std::vector<int> ports;
    for (size_t i = 0; i < listeners.size(); ++i) {
        Listener& l = listeners[i];
        l.dir = argv[i + 3];
        std::filesystem::create_directories(l.dir);
        l.next = nextNumber(l.dir);
        int port = 0;
        l.fd = listenOnLoopback(port);
        ports.push_back(port);
    }
    writePorts(argv[2], ports);

    std::map<int, Connection> connections;
    while (!g_stop) {
        std::vector<pollfd> fds;
        for (const Listener& l : listeners)
            fds.push_back({ l.fd, POLLIN, 0 });
        for (const auto& [fd, c] : connections)
            fds.push_back({ fd, POLLIN, 0 });
        if (poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR)
                continue;
            fail("poll");
        }
        for (size_t i = 0; i < fds.size(); ++i) {
            if (!fds[i].revents)
                continue;
            if (i < listeners.size()) {
                accept(listeners[i], connections);
                continue;
            }
            Connection& c = connections[fds[i].fd];
            if (!receive(fds[i].fd, c)) {
                finish(fds[i].fd, c);
                connections.erase(fds[i].fd);
            }
        }
    }
    // Whatever is still arriving stays a .part file: it never reached its end.
    for (auto& [fd, c] : connections) {
        close(fd);
        if (c.file >= 0)
            close(c.file);
    }
    return 0;
}
