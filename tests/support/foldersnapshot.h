// Every file of a folder with a digest of its bytes: "nothing written" compares two of them.
#pragma once

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QMap>

inline QMap<QString, QByteArray> snapshot(const QString& folder) {
    QMap<QString, QByteArray> files;
    for (const QString& name : QDir(folder).entryList(QDir::Files)) {
        QFile f(folder + "/" + name);
        f.open(QIODevice::ReadOnly);
        files.insert(name, QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256));
    }
    return files;
}
