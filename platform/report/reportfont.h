// The font of a report item, named as the sheets name it ("新細明體", "標楷體") and mapped to
// an installed CJK font.
#pragma once

#include <QFont>
#include <QString>

class ReportFont {
  public:
    QString name = QStringLiteral("新細明體");
    double pointSize = 10.0;
    bool bold = false;
    bool italic = false;
    bool underline = false;

    ReportFont() = default;
    ReportFont(const QString& name, double pointSize, bool bold = false, bool italic = false)
        : name(name), pointSize(pointSize), bold(bold), italic(italic) {}

    QFont toQFont() const;

    // The installed family drawn for a font name: the Ming faces for "新細明體" and the
    // other Ming names, the Kai face for "標楷體", the name itself when it is installed, and
    // a Ming face otherwise, so that Chinese text never falls back to a face without it.
    static QString familyFor(const QString& name);
};
