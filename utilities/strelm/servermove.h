// Moving a shop from one computer to several: the company database of a folder alias copied into
// an empty database on a database server, checked table by table (rows and the sums of every
// number field), and then the alias, with every alias on the same folder, switched to the server.
// Nothing is switched unless the copy checks; a target that holds any table is refused. The
// aliases keep the connection without its password (libpq's ~/.pgpass holds it), and the message
// says so when one was given.
#pragma once

#include <QString>
#include <functional>

struct TServerMove {
    bool ok = false;
    QString message;  // what the user is told, success or not
};

TServerMove MoveToServer(const QString& alias, const QString& connection,
                         const std::function<void(int done, int total)>& progress = {});
