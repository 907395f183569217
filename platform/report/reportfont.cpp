// Mapping of the sheets' font names onto installed fonts.
#include "platform/report/reportfont.h"

#include <QFontDatabase>
#include <QHash>
#include <QStringList>

namespace {

// Returns the first candidate the font database lists, compared without regard to case; when none
// is installed it still returns the first candidate, so a family name always comes back. The list
// must not be empty, since first() is taken unchecked.
QString firstInstalled(const QStringList& candidates) {
    const QStringList families = QFontDatabase::families();
    for (const QString& candidate : candidates) {
        if (families.contains(candidate, Qt::CaseInsensitive)) return candidate;
    }
    return candidates.first();
}

const QStringList& mingFaces() {
    static const QStringList faces = {"AR PL UMing TW", "Noto Serif CJK TC", "Noto Sans CJK TC"};
    return faces;
}

const QStringList& kaiFaces() {
    static const QStringList faces = {"AR PL UKai TW", "Noto Serif CJK TC", "AR PL UMing TW",
                                      "Noto Sans CJK TC"};
    return faces;
}

}  // namespace

QString ReportFont::familyFor(const QString& name) {
    // The cache is static and keyed by the exact name string, so each distinct spelling asks the
    // font database once for the life of the process; a font installed later is not seen for a
    // name already cached.
    static QHash<QString, QString> cache;
    auto it = cache.constFind(name);
    if (it != cache.constEnd()) return *it;

    static const QStringList mingNames = {"新細明體", "細明體", "明體", "PMingLiU", "MingLiU"};
    static const QStringList kaiNames = {"標楷體", "DFKai-SB", "楷體"};
    QString family;
    // An empty name is mapped like a Ming name.
    if (mingNames.contains(name, Qt::CaseInsensitive) || name.isEmpty()) {
        family = firstInstalled(mingFaces());
    } else if (kaiNames.contains(name, Qt::CaseInsensitive)) {
        family = firstInstalled(kaiFaces());
    } else if (QFontDatabase::families().contains(name, Qt::CaseInsensitive)) {
        family = name;
    } else {
        family = firstInstalled(mingFaces());
    }
    cache.insert(name, family);
    return family;
}

QFont ReportFont::toQFont() const {
    QFont font(familyFor(name));
    // A zero or negative size falls back to 10 points, the same size the header gives by default.
    font.setPointSizeF(pointSize > 0 ? pointSize : 10.0);
    font.setBold(bold);
    font.setItalic(italic);
    font.setUnderline(underline);
    // Metrics must not depend on the screen the preview happens to be on.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}
