// A TCP proxy for the tests of a silent network (silentproxy.h).
#include "silentproxy.h"

#include <arpa/inet.h>
#include <libpq-fe.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QByteArray>
#include <stdexcept>
#include <vector>

SilentProxy::SilentProxy(const QString& server, std::chrono::milliseconds cutAfter)
    : cutAfter_(cutAfter) {
    // A string libpq cannot parse leaves host empty and the port at 5432, so the proxy then leads
    // to the Unix socket in /var/run/postgresql. A host starting with a slash is a socket folder:
    // host /tmp, port 5433 gives /tmp/.s.PGSQL.5433.
    QString host;
    if (PQconninfoOption* options = PQconninfoParse(server.toUtf8().constData(), nullptr)) {
        for (const PQconninfoOption* o = options; o->keyword; ++o) {
            if (!o->val) continue;
            if (qstrcmp(o->keyword, "host") == 0) host = QString::fromUtf8(o->val);
            if (qstrcmp(o->keyword, "port") == 0) serverPort_ = QByteArray(o->val).toInt();
        }
        PQconninfoFree(options);
    }
    if (host.isEmpty() || host.startsWith(QLatin1Char('/')))
        socketPath_ = (host.isEmpty() ? QStringLiteral("/var/run/postgresql") : host) +
                      QStringLiteral("/.s.PGSQL.%1").arg(serverPort_);
    else
        host_ = host;
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    // Port zero in a{}: the kernel picks a free loopback port, which getsockname reads back into
    // port_.
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof a;
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        ::listen(listener_, 16) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &length) != 0)
        throw std::runtime_error("the test proxy cannot listen");
    port_ = ntohs(a.sin_port);
    // Started last, once every member the thread reads is set.
    thread_ = std::thread([this] { run(); });
}

SilentProxy::~SilentProxy() {
    // The thread sees stop_ at the top of its next round and closes every pair itself; the
    // listener is closed only after the join, so the thread never polls a closed socket.
    stop_ = true;
    thread_.join();
    ::close(listener_);
}

QString SilentProxy::conninfo(const QString& server) const {
    // The last of a repeated keyword holds.
    return server + QStringLiteral(" host=127.0.0.1 port=%1").arg(port_);
}

// Each connection to the proxy gets a new connection to the server here; -1 makes run() close the
// client at once. Over TCP, each address getaddrinfo gives is tried until one connects.
int SilentProxy::connectServer() const {
    if (!socketPath_.isEmpty()) {
        const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        const QByteArray path = socketPath_.toLocal8Bit();
        qstrncpy(a.sun_path, path.constData(), sizeof a.sun_path);
        if (s >= 0 && ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) return s;
        if (s >= 0) ::close(s);
        return -1;
    }
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host_.toUtf8().constData(), QByteArray::number(serverPort_).constData(),
                      &hints, &found) != 0)
        return -1;
    int s = -1;
    for (addrinfo* i = found; i && s < 0; i = i->ai_next) {
        s = ::socket(i->ai_family, i->ai_socktype, i->ai_protocol);
        if (s >= 0 && ::connect(s, i->ai_addr, i->ai_addrlen) != 0) {
            ::close(s);
            s = -1;
        }
    }
    ::freeaddrinfo(found);
    return s;
}

// Busy-waits until run() sets quiet_, which it does only at the top of its loop, after any forward
// in progress has finished.
void SilentProxy::silence() {
    silent_ = true;
    while (!quiet_) ::usleep(1000);
}

void SilentProxy::run() {
    // Each pair: the program's side and the server's.
    std::vector<std::pair<int, int>> pairs;
    std::chrono::steady_clock::time_point silentSince{};
    const auto closeAll = [&] {
        for (const auto& [a, b] : pairs) {
            ::close(a);
            ::close(b);
        }
        pairs.clear();
    };
    while (!stop_) {
        if (silent_) {
            // Nothing read, nothing taken, nothing closed: until the silence's bound.
            quiet_ = true;
            const auto now = std::chrono::steady_clock::now();
            // silentSince is set on the first silent round, and the sockets are closed once, after
            // cutAfter_; silent_ is never cleared, so the proxy stays silent.
            if (silentSince == std::chrono::steady_clock::time_point{}) silentSince = now;
            if (!cut_ && now - silentSince > cutAfter_) {
                cut_ = true;
                closeAll();
            }
            ::usleep(20000);
            continue;
        }
        // Slot 0 is the listener; pair i's client side is at 1 + 2i and its server side at 2 + 2i,
        // the layout the read loop below indexes by.
        std::vector<pollfd> fds{{listener_, POLLIN, 0}};
        for (const auto& [a, b] : pairs) {
            fds.push_back({a, POLLIN, 0});
            fds.push_back({b, POLLIN, 0});
        }
        if (::poll(fds.data(), fds.size(), 20) <= 0) continue;
        std::vector<size_t> ended;
        for (size_t i = 0; i < pairs.size(); ++i)
            for (int side = 0; side < 2; ++side) {
                const pollfd& p = fds[1 + 2 * i + side];
                // A hang-up or error is read too: read returns 0 or -1 and the pair ends. Short
                // sends are repeated until all n bytes have gone.
                if (!(p.revents & (POLLIN | POLLHUP | POLLERR))) continue;
                const int from = side ? pairs[i].second : pairs[i].first;
                const int to = side ? pairs[i].first : pairs[i].second;
                char buffer[65536];
                const ssize_t n = ::read(from, buffer, sizeof buffer);
                bool ok = n > 0;
                for (ssize_t sent = 0; ok && sent < n;) {
                    const ssize_t w =
                        ::send(to, buffer + sent, static_cast<size_t>(n - sent), MSG_NOSIGNAL);
                    ok = w > 0;
                    sent += ok ? w : 0;
                }
                // Both sides of a pair may fail in one round; as i only grows, checking the last
                // entry keeps each index once.
                if (!ok && (ended.empty() || ended.back() != i)) ended.push_back(i);
            }
        // Erased from the back so the indices still to erase keep pointing at the same pairs.
        for (auto it = ended.rbegin(); it != ended.rend(); ++it) {
            ::close(pairs[*it].first);
            ::close(pairs[*it].second);
            pairs.erase(pairs.begin() + static_cast<std::ptrdiff_t>(*it));
        }
        // Accepted after the reads, so the new pair first joins fds in the next round.
        if (fds[0].revents & POLLIN) {
            const int client = ::accept(listener_, nullptr, nullptr);
            if (client < 0) continue;
            const int server = connectServer();
            if (server < 0)
                ::close(client);
            else
                pairs.emplace_back(client, server);
        }
    }
    closeAll();
}
