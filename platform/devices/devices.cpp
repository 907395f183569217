// The serial line through Qt Serial Port, the drawer's and the printer's byte sequences, and the
// setting that maps the counter's port names to devices.
#include "platform/devices/devices.h"

#include <QSerialPort>

#include "platform/registry/registry.h"
#include "platform/text/big5.h"

namespace {
constexpr char kEsc = 27;
constexpr char kCr = 13;
}  // namespace

bool QtSerialLine::Transmit(const SerialPortSettings& settings, const QByteArray& bytes) {
    error_.clear();
    QSerialPort port;
    port.setPortName(settings.device);
    if (!port.open(QIODevice::ReadWrite)) {
        error_ = port.errorString();
        return false;
    }
    port.setBaudRate(settings.baudRate);
    port.setDataBits(QSerialPort::Data8);
    port.setParity(QSerialPort::NoParity);
    port.setStopBits(QSerialPort::OneStop);
    port.setFlowControl(QSerialPort::NoFlowControl);
    // Not every device carries the modem lines (a pseudo-terminal does not): a refusal here
    // does not stop the write.
    port.setDataTerminalReady(true);
    port.setRequestToSend(true);
    Configured(static_cast<int>(port.handle()));
    port.write(bytes);
    port.waitForBytesWritten(kWriteTimeoutMs);
    port.close();
    return true;
}

QByteArray DrawerKickBytes() { return QByteArray() + kEsc + kEsc + 'A' + kCr; }

QByteArray ReceiptLineBytes(const QString& text) {
    return QByteArray() + kEsc + kEsc + "PB1" + big5::encode(text) + kCr;
}

QByteArray ReceiptPageEndBytes() { return QByteArray() + kEsc + kEsc + "VB" + kCr; }

bool SerialCashDrawer::Open() { return line_.Transmit({device_, baudRate_}, DrawerKickBytes()); }

bool SerialReceiptPrinter::PrintLine(const QString& text) {
    return line_.Transmit({device_, kBaudRate}, ReceiptLineBytes(text));
}

bool SerialReceiptPrinter::EndPage() {
    return line_.Transmit({device_, kBaudRate}, ReceiptPageEndBytes());
}

namespace {

QString portSettingsKey() {
    return QString::fromLatin1(Registry::ProductKey) + QStringLiteral("\\UserInfo");
}

// The device a COM port stands for when no setting says otherwise; empty for another name.
QString defaultDevice(const QString& name) {
    if (name == QLatin1String("COM1")) return QStringLiteral("/dev/ttyS0");
    if (name == QLatin1String("COM2")) return QStringLiteral("/dev/ttyS1");
    return {};
}

}  // namespace

QString SerialDeviceFor(const QString& portName) {
    const QString name = portName.trimmed().toUpper();
    const QString fallback = defaultDevice(name);
    if (fallback.isEmpty()) return portName;
    Registry reg;
    if (reg.OpenKeyReadOnly(portSettingsKey())) {
        const QString value = QStringLiteral("Serial") + name;
        if (reg.ValueExists(value)) {
            const QString device = reg.ReadString(value).trimmed();
            if (!device.isEmpty()) return device;
        }
    }
    return fallback;
}

bool SetSerialDeviceFor(const QString& portName, const QString& device) {
    const QString name = portName.trimmed().toUpper();
    const QString path = device.trimmed();
    if (defaultDevice(name).isEmpty() || (!path.isEmpty() && !path.startsWith(QLatin1Char('/'))))
        return false;
    Registry reg;
    if (!reg.OpenKey(portSettingsKey(), true)) return false;
    const QString value = QStringLiteral("Serial") + name;
    if (path.isEmpty())
        reg.DeleteValue(value);
    else
        reg.WriteString(value, path);
    return true;
}
