// The version texts of the main program, as its file's version resource carries them.
#pragma once

#include <QCoreApplication>
#include <QHash>
#include <QString>

#include "core/qvsysinfo.h"

inline QHash<QString, QString> ProgramVersionTexts() {
    return {{QStringLiteral("FileDescription"), QStringLiteral("Merivo")},
            {QStringLiteral("ProductName"), QStringLiteral("Merivo")},
            {QStringLiteral("ProductVersion"), QStringLiteral("Ver 5.22")},
            {QStringLiteral("FileVersion"), QStringLiteral("5.22")},
            {QStringLiteral("CompanyName"), QStringLiteral("Zelvar Corp")},
            {QStringLiteral("LegalCopyright"), QStringLiteral("Copyright (C) Zelvar Corp.")}};
}

// Registers the running program's version texts (the program calls it once at start).
inline void RegisterProgramVersion() {
    TqvSysInfo::SetVersionResource(QCoreApplication::applicationFilePath(), ProgramVersionTexts());
}
