// The server connection's text through libpq's parser.
#include "platform/db/server/pgconninfo.h"

#include <libpq-fe.h>

#include <QRegularExpression>
#include <QStringList>
#include <memory>

namespace zelvar::db::conninfo {
namespace {

using Options = std::unique_ptr<PQconninfoOption, decltype(&PQconninfoFree)>;

// Parses with libpq and hands back its option array, freed by PQconninfoFree; libpq's message is
// requested only when error is given, and a null result without one is reported as out of memory.
Options parse(const QString& connection, QString* error) {
    char* err = nullptr;
    Options options(PQconninfoParse(connection.toUtf8().constData(), error ? &err : nullptr),
                    &PQconninfoFree);
    if (!options && error)
        *error = err ? QString::fromUtf8(err).trimmed() : QStringLiteral("out of memory");
    PQfreemem(err);
    return options;
}

// A value of a keyword/value connection string: quoted, with quotes and backslashes escaped.
QString quoted(const QString& value) {
    QString v = value;
    v.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    v.replace(QLatin1Char('\''), QStringLiteral("\\'"));
    return QLatin1Char('\'') + v + QLatin1Char('\'');
}

}  // namespace

QString keyValues(const QString& connection, const QString& user, QString* error) {
    QString why;
    const Options options = parse(connection, &why);
    if (!options) {
        if (error) *error = withoutSecrets(why, connection, QString());
        return {};
    }
    QStringList parts;
    bool userGiven = false;
    // The array ends at the entry whose keyword is null; entries without a value were not set by
    // the text and are left out.
    for (const PQconninfoOption* o = options.get(); o->keyword; ++o) {
        if (!o->val || qstrcmp(o->keyword, "password") == 0) continue;
        QString value = QString::fromUtf8(o->val);
        if (qstrcmp(o->keyword, "user") == 0 && !user.isEmpty()) {
            value = user;
            userGiven = true;
        }
        parts << QString::fromLatin1(o->keyword) + QLatin1Char('=') + quoted(value);
    }
    // A user the text never set is still added.
    if (!user.isEmpty() && !userGiven) parts << QStringLiteral("user=") + quoted(user);
    return parts.join(QLatin1Char(' '));
}

QString password(const QString& connection) {
    const Options options = parse(connection, nullptr);
    // Unreadable text gives the same empty result as text without a password.
    if (!options) return {};
    for (const PQconninfoOption* o = options.get(); o->keyword; ++o)
        if (o->val && qstrcmp(o->keyword, "password") == 0) return QString::fromUtf8(o->val);
    return {};
}

QString withoutSecrets(const QString& reason, const QString& connection, const QString& password) {
    QString out = reason;
    if (const Options options = parse(connection, nullptr)) {
        for (const PQconninfoOption* o = options.get(); o->keyword; ++o)
            if (o->val && *o->val && qstrcmp(o->keyword, "password") == 0)
                out.replace(QString::fromUtf8(o->val), QStringLiteral("…"));
    } else {
        // Without parsed options the password cannot be found, so every double-quoted part of the
        // reason is masked instead.
        static const QRegularExpression quotedPart(QStringLiteral("\"[^\"]*\""));
        out.replace(quotedPart, QStringLiteral("\"…\""));
    }
    if (!password.isEmpty()) out.replace(password, QStringLiteral("…"));
    return out;
}

}  // namespace zelvar::db::conninfo
