// SilentProxy: a TCP proxy on 127.0.0.1 in front of a test server, for the tests of a network
// that stops forwarding: after silence() it carries no byte either way and takes no new
// connection, while every socket stays open, as a till's Wi-Fi that drops behind a router that
// keeps the path's TCP alive. It runs on a thread of its own, and a silence is bounded: after
// cutAfter it closes every socket, so that a program that would wait forever ends its test.
#pragma once

#include <QString>
#include <atomic>
#include <chrono>
#include <thread>

class SilentProxy {
  public:
    // server: the libpq connection string of the server the proxy leads to (a Unix socket's
    // folder as its host, or a TCP host and port). Throws std::runtime_error when it cannot
    // listen.
    explicit SilentProxy(const QString& server,
                         std::chrono::milliseconds cutAfter = std::chrono::seconds(30));
    ~SilentProxy();
    SilentProxy(const SilentProxy&) = delete;
    SilentProxy& operator=(const SilentProxy&) = delete;

    int port() const { return port_; }
    // The connection string through the proxy: server's, with the proxy's host and port.
    QString conninfo(const QString& server) const;
    // Returns once the proxy's thread has stopped forwarding: a byte sent after it never reaches
    // the server (the thread may be in the middle of a forward when it is called).
    void silence();
    // Whether a silence went on so long that the proxy closed every socket.
    bool cut() const { return cut_; }

  private:
    void run();
    int connectServer() const;

    QString socketPath_;  // the server's Unix socket, or
    QString host_;        // its TCP host
    int serverPort_ = 5432;
    int listener_ = -1;
    int port_ = 0;
    std::chrono::milliseconds cutAfter_;
    std::atomic<bool> silent_{false};
    std::atomic<bool> quiet_{false};  // the thread saw the silence
    std::atomic<bool> cut_{false};
    std::atomic<bool> stop_{false};
    std::thread thread_;
};
