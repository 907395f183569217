// Text export of the partner list.
#include "basicdata/cusfacexport.h"

#include <QFile>

#include "core/corecontext.h"
#include "core/mainglobals.h"
#include "platform/db/dataset/dataset.h"
#include "platform/text/big5.h"

// The title is the kind's two titles followed by the fixed rest. Each row's values follow in the
// same order as the titles, joined by commas and not quoted.
QString CusfacExport::Text(const PartnerKind& kind, TDataSet* list) {
    QString text = kind.exportNumberTitle + kind.exportNameTitle +
                   QStringLiteral("統編,聯絡人一,電話一,電話二,傳真一,公司地址,送貨地址\r\n");
    // The order here must match the title line: number, name, then the seven fixed columns.
    static const char* const fields[] = {"CusfacNo", "Corp", "Uniform", "Name1",    "TelNum1",
                                         "TelNum2",  "Fax1", "Address", "TrAddress"};
    // Starts from the first row whatever the current row is. After the loop the list is on Eof.
    list->First();
    while (!list->Eof()) {
        QStringList values;
        for (const char* f : fields)
            values << list->FieldByName(QString::fromLatin1(f))->AsString();
        text += values.join(',') + QStringLiteral("\r\n");
        list->Next();
    }
    return text;
}

// Opening with Truncate replaces an existing file of that name. Any error text collected on the
// way decides between the error message and the success messages.
bool CusfacExport::Export(const PartnerKind& kind, TDataSet* list, const QString& fileName) {
    QFile file(fileName);
    QString error;
    int replaced = 0;
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        error = file.errorString();
    } else {
        const QString text = Text(kind, list);
        // Characters that Big5 cannot hold are replaced in bytes. Their count is worked out from
        // the text and the bytes together after the write.
        const QByteArray bytes = big5::encode(text);
        // A short write or a failed flush counts as an error, just as a failed open does.
        if (file.write(bytes) != bytes.size() || !file.flush()) error = file.errorString();
        file.close();
        replaced = big5::replacedCount(text, bytes);
    }
    if (!error.isEmpty()) {
        ProgramContext().tell(QStringLiteral("轉出文字檔發生錯誤!\r") + error);
        return false;
    }
    // The replaced-character notice is shown only after a successful write, before the message
    // naming the file.
    TellBig5Replaced(replaced);
    ProgramContext().tell(QStringLiteral("已經將資料轉到") + fileName + QStringLiteral("了"));
    return true;
}
