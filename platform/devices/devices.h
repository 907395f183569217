// The store's counter devices behind small interfaces: the cash drawer and the receipt printer.
// Each speaks over a serial line; every transmission opens the port, writes and closes it again,
// so no port stays open between two of them and another program may use it meanwhile.
//
// A port that cannot be opened sends nothing. The call then returns false with the reason in
// LastError(), so that the caller may record why a drawer stays shut; the sale it follows is
// already saved and no one is asked anything.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// Where and how fast one transmission goes: the device path (a serial port, a USB adapter, a
// pseudo-terminal) and its speed. Framing is always 8 data bits, no parity, one stop bit, no
// handshake, RTS held on and DTR raised.
struct SerialPortSettings {
    QString device;
    qint32 baudRate = 9600;
};

class SerialLine {
  public:
    virtual ~SerialLine() = default;
    // Opens the port, writes bytes (waiting at most the write time-out) and closes it. False,
    // with nothing sent, when the port cannot be opened; a write that times out is not reported.
    virtual bool Transmit(const SerialPortSettings& settings, const QByteArray& bytes) = 0;
    virtual QString LastError() const = 0;
};

// The serial line through Qt Serial Port.
class QtSerialLine : public SerialLine {
  public:
    static constexpr int kWriteTimeoutMs = 500;
    bool Transmit(const SerialPortSettings& settings, const QByteArray& bytes) override;
    QString LastError() const override { return error_; }

  protected:
    // The port is open and set, nothing is written yet (its settings are given back to the
    // device when it closes: a test looks at them here).
    virtual void Configured(int handle) {}

  private:
    QString error_;
};

class CashDrawer {
  public:
    virtual ~CashDrawer() = default;
    // Kicks the drawer open; false when the port could not be opened.
    virtual bool Open() = 0;
    virtual QString LastError() const = 0;
};

class ReceiptPrinter {
  public:
    virtual ~ReceiptPrinter() = default;
    // One printed line (sent in Big5), and the end of a page; false when the port could not be
    // opened.
    virtual bool PrintLine(const QString& text) = 0;
    virtual bool EndPage() = 0;
    virtual QString LastError() const = 0;
};

// The drawer on a serial line: ESC ESC "A" CR, at 300 baud unless told otherwise (a drawer
// that shares its settings with a receipt printer runs at the printer's speed).
class SerialCashDrawer : public CashDrawer {
  public:
    static constexpr qint32 kBaudRate = 300;
    SerialCashDrawer(SerialLine& line, QString device, qint32 baudRate = kBaudRate)
        : line_(line), device_(std::move(device)), baudRate_(baudRate) {}
    bool Open() override;
    QString LastError() const override { return line_.LastError(); }

  private:
    SerialLine& line_;
    QString device_;
    qint32 baudRate_;
};

// The receipt printer on a serial line at 9600 baud: a line is ESC ESC "PB1" text CR, the end
// of a page ESC ESC "VB" CR.
class SerialReceiptPrinter : public ReceiptPrinter {
  public:
    static constexpr qint32 kBaudRate = 9600;
    SerialReceiptPrinter(SerialLine& line, QString device)
        : line_(line), device_(std::move(device)) {}
    bool PrintLine(const QString& text) override;
    bool EndPage() override;
    QString LastError() const override { return line_.LastError(); }

  private:
    SerialLine& line_;
    QString device_;
};

// The byte sequences, for the devices and their tests.
QByteArray DrawerKickBytes();
QByteArray ReceiptLineBytes(const QString& text);
QByteArray ReceiptPageEndBytes();

// The device a port name chosen at the counter ("COM1", "COM2") stands for: the setting
// "SerialCOM1" ("SerialCOM2") under the product key's "UserInfo", /dev/ttyS0 (/dev/ttyS1) when
// it is not set. Any other name is taken as a device path itself.
QString SerialDeviceFor(const QString& portName);
// Keeps the device of "COM1" or "COM2" in this workstation's settings; an empty one gives the
// port its own device back. False, with nothing kept, for another port name or a device that is
// not an absolute path.
bool SetSerialDeviceFor(const QString& portName, const QString& device);

// Fakes that record what was asked, for the tests of everything above the devices.
class FakeCashDrawer : public CashDrawer {
  public:
    bool Open() override {
        ++opened;
        return working;
    }
    QString LastError() const override { return working ? QString() : QStringLiteral("fake"); }
    int opened = 0;
    bool working = true;
};

class FakeReceiptPrinter : public ReceiptPrinter {
  public:
    bool PrintLine(const QString& text) override {
        lines << text;
        return working;
    }
    bool EndPage() override {
        lines << QStringLiteral("<page end>");
        return working;
    }
    QString LastError() const override { return working ? QString() : QStringLiteral("fake"); }
    QStringList lines;  // every line, a page end as "<page end>"
    bool working = true;
};
