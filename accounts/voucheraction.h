// How the voucher forms run a button's action: a refusal already told to the user stays silent,
// a database error is shown with its message; either way the form goes on.
#pragma once

#include <functional>

void RunVoucherAction(const std::function<void()>& work);
