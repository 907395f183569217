// How the voucher forms run a button's action (a refusal already told to the user stays silent,
// a database error is shown with its message; either way the form goes on) and step between
// their vouchers.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// False when a database error was shown: that was the action's one answer.
bool RunVoucherAction(const std::function<void()>& work);

// The index of the voucher a navigator step shows among `all` from `current`: -2 the first, 2 the
// last, otherwise `step` places on, kept within the list. `all` is not empty.
int VoucherStepIndex(const QStringList& all, const QString& current, int step);
