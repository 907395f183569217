// The text of a server connection (a libpq connection string or "postgresql://" URI), read by
// libpq's own parser: what of it may be kept in a file or handed to the server's client programs,
// and what a message may show of it. A password never goes into either.
#pragma once

#include <QString>

namespace zelvar::db::conninfo {

// The connection as keyword/value pairs without its password, its user replaced by user when that
// is not empty (as an alias's USER NAME= overrides the text's). Empty, with error set to libpq's
// reason without secrets, when the text cannot be read.
QString keyValues(const QString& connection, const QString& user, QString* error);
// The password the text gives; empty when none.
QString password(const QString& connection);
// reason (libpq's, which quotes what it could not read of a connection text) without the text's
// password nor password: when the text cannot be read, its quoted parts go.
QString withoutSecrets(const QString& reason, const QString& connection, const QString& password);

}  // namespace zelvar::db::conninfo
