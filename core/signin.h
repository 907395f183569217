// Signing in without widgets: the user lookup by typed id and password, the sign-in row with its
// unique id, and the sign-out stamp.
#pragma once

#include <QString>

// Looks the user up in every company (id and stored password bound as values, never pasted into
// the statement), sets the login globals and writes the LOGIN row; false when no user matches,
// and then the globals are left as they were.
bool SignIn(const QString& userId, const QString& password);

// The id of a new sign-in row: the largest stored id + 1, written at once. A unique index makes a
// second workstation that drew the same id draw again.
int WriteSignInRow(const QString& compId, const QString& userId);

// Stamps LOGOUTDATE on the row of a sign-in (nothing when the row is gone).
void StampSignOut(int loginId);
