// Export failure messages.
#include "platform/report/exporterror.h"

#include <QDir>

QString ExportError::cannotWrite(const QString& fileName, const QString& reason) {
    QString message = QStringLiteral("無法寫入檔案 ") + QDir::toNativeSeparators(fileName);
    // Without a reason the message is only the native path; a reason follows it on its own line.
    if (!reason.isEmpty()) message += QStringLiteral("\r\n") + reason;
    return message;
}
