// The drawer and the receipt printer through the real serial line, on a pseudo-terminal pair:
// the test holds the master end, the device is given the slave's name. What arrives on the
// master is what a drawer or printer on a cable would receive.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <vector>

#include "platform/devices/devices.h"
#include "platform/registry/registry.h"
#include "platform/text/big5.h"
#include "pseudoterminal.h"

namespace {

// The serial line, noting the speed and framing the port had while it was open.
class ObservedLine : public QtSerialLine {
  public:
    std::vector<termios> seen;

  protected:
    void Configured(int handle) override {
        termios t{};
        tcgetattr(handle, &t);
        seen.push_back(t);
    }
};

class PseudoTerminal : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(pty_.Name().isEmpty());
        slaveName_ = pty_.Name();
    }
    QByteArray received() { return pty_.Received(); }
    static void expect8N1(const termios& t, speed_t speed) {
        EXPECT_EQ(cfgetospeed(&t), speed);
        EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
        EXPECT_FALSE(t.c_cflag & PARENB);
        EXPECT_FALSE(t.c_cflag & CSTOPB);
        EXPECT_FALSE(t.c_cflag & CRTSCTS);
    }
    PseudoTerminalPair pty_;
    QString slaveName_;
};

}  // namespace

// At 300 baud unless the drawer shares the receipt printer's 9600.
TEST_F(PseudoTerminal, OpeningTheDrawerSendsItsKickAtThreeHundredBaud8N1) {
    ObservedLine line;
    SerialCashDrawer drawer(line, slaveName_);
    SerialCashDrawer beside(line, slaveName_, SerialReceiptPrinter::kBaudRate);
    ASSERT_TRUE(drawer.Open()) << line.LastError().toStdString();
    EXPECT_EQ(received(), QByteArray("\x1b\x1b"
                                     "A\r"));
    ASSERT_TRUE(beside.Open());
    EXPECT_EQ(received(), QByteArray("\x1b\x1b"
                                     "A\r"));
    ASSERT_EQ(line.seen.size(), 2u);
    expect8N1(line.seen[0], B300);
    expect8N1(line.seen[1], B9600);
}

// Each line is a transmission of its own at 9600 baud, the text in Big5.
TEST_F(PseudoTerminal, TheReceiptPrinterSendsEachLineInBig5AndThePageEnd) {
    ObservedLine line;
    SerialReceiptPrinter printer(line, slaveName_);
    ASSERT_TRUE(printer.PrintLine(QStringLiteral("店名: 主倉庫")));
    ASSERT_TRUE(printer.EndPage());
    EXPECT_EQ(received(), QByteArray("\x1b\x1bPB1") + big5::encode(QStringLiteral("店名: 主倉庫")) +
                              "\r\x1b\x1bVB\r");
    ASSERT_EQ(line.seen.size(), 2u);
    for (const termios& t : line.seen) expect8N1(t, B9600);
}

TEST_F(PseudoTerminal, APortThatCannotBeOpenedSendsNothingAndSaysWhy) {
    QtSerialLine line;
    SerialCashDrawer drawer(line, QStringLiteral("/dev/no-such-tty"));
    EXPECT_FALSE(drawer.Open());
    EXPECT_FALSE(line.LastError().isEmpty());
    EXPECT_TRUE(received().isEmpty());
}

// COM1 and COM2 stand for the first two serial ports until a shop names its own devices.
TEST(SerialPortNames, ComNamesMapToDevicesThroughTheSetting) {
    QTemporaryDir dir;
    Registry::setStorageFolder(dir.path());
    EXPECT_EQ(SerialDeviceFor("COM1"), "/dev/ttyS0");
    EXPECT_EQ(SerialDeviceFor("com2"), "/dev/ttyS1");
    EXPECT_EQ(SerialDeviceFor("/dev/ttyUSB0"), "/dev/ttyUSB0");
    Registry reg;
    ASSERT_TRUE(reg.OpenKey(QString::fromLatin1(Registry::ProductKey) + "\\UserInfo", true));
    reg.WriteString("SerialCOM2", "/dev/ttyUSB0");
    EXPECT_EQ(SerialDeviceFor("COM2"), "/dev/ttyUSB0");
    EXPECT_EQ(SerialDeviceFor("COM1"), "/dev/ttyS0");
    // Kept by the sign-in screens: only for the two ports, only a full path; empty: the default.
    EXPECT_FALSE(SetSerialDeviceFor("COM3", "/dev/ttyUSB1"));
    EXPECT_FALSE(SetSerialDeviceFor("COM1", "ttyUSB1"));
    EXPECT_EQ(SerialDeviceFor("COM1"), "/dev/ttyS0");
    EXPECT_TRUE(SetSerialDeviceFor("com1", "/dev/ttyUSB1"));
    EXPECT_EQ(SerialDeviceFor("COM1"), "/dev/ttyUSB1");
    EXPECT_TRUE(SetSerialDeviceFor("COM2", ""));
    EXPECT_EQ(SerialDeviceFor("COM2"), "/dev/ttyS1");
    Registry::setStorageFolder(QString());
}
