// A pseudo-terminal pair standing in for a serial device, for the tests of the counter devices
// and of the screens that drive them.
#pragma once

#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <QByteArray>
#include <QString>

// A pseudo-terminal pair standing in for a serial device: the device is given Name(), the test
// reads at the master end what a drawer or printer on a cable would receive.
class PseudoTerminalPair {
  public:
    PseudoTerminalPair() {
        char name[256] = {};
        if (openpty(&master_, &slave_, name, nullptr, nullptr) != 0) return;
        name_ = QString::fromLocal8Bit(name);
        // Raw on the slave: the line discipline must pass every byte as sent.
        termios t{};
        tcgetattr(slave_, &t);
        cfmakeraw(&t);
        tcsetattr(slave_, TCSANOW, &t);
    }
    ~PseudoTerminalPair() {
        if (master_ >= 0) close(master_);
        if (slave_ >= 0) close(slave_);
    }
    PseudoTerminalPair(const PseudoTerminalPair&) = delete;
    PseudoTerminalPair& operator=(const PseudoTerminalPair&) = delete;
    const QString& Name() const { return name_; }
    // Every byte that reached the master end so far.
    QByteArray Received() {
        QByteArray all;
        for (;;) {
            pollfd p{master_, POLLIN, 0};
            if (poll(&p, 1, 200) <= 0) break;
            char buf[4096];
            const ssize_t n = read(master_, buf, sizeof buf);
            if (n <= 0) break;
            all.append(buf, n);
        }
        return all;
    }

  private:
    int master_ = -1, slave_ = -1;
    QString name_;
};
