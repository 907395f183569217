// The embedded default database of the program's folder: made on the first run (aliases and the
// company database from every registered table), found and upgraded on later runs, never made
// again in place of a database that has gone missing or whose file is empty or damaged.
#pragma once

#include <QString>

class DefaultDatabase {
  public:
    // The database folder below the program's working folder.
    static QString Folder();
    // Readies the aliases and the database; false with a message for the user when it cannot.
    static bool Prepare(QString* error);
};
