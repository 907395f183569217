// Sign-in lookup, the LOGIN row and the sign-out stamp, on the shared alias.
#include "core/signin.h"

#include "core/boundstatement.h"
#include "core/mainglobals.h"
#include "core/sharedroutines.h"
#include "platform/db/aliasconfig.h"
#include "platform/db/database.h"
#include "platform/db/query.h"

namespace {

TDatabase& shared() { return *TDatabase::ForName(AliasConfig::SharedAlias()); }

}  // namespace

bool SignIn(const QString& userId, const QString& password) {
    auto q =
        OpenBound(shared(),
                  QStringLiteral("SELECT * FROM USERA,COMPANY WHERE USERA.COMPID=COMPANY.COMPID "
                                 "AND USERID=:USERID AND PASSWD=:PASSWD"),
                  {{"USERID", userId}, {"PASSWD", EncodePassword(password)}});
    if (q->IsEmpty()) return false;
    q->First();
    LoginUserName = q->FieldByName("NAMEA")->AsString();
    LoginCompName = q->FieldByName("COMPNAME")->AsString();
    LoginCompID = q->FieldByName("COMPID")->AsString();
    LoginUserID = userId;
    LoginID = WriteSignInRow(LoginCompID, LoginUserID);
    return true;
}

int WriteSignInRow(const QString& compId, const QString& userId) {
    // Two workstations may read the same MAX at once; the unique index refuses the second insert
    // and that one draws again.
    for (int attempt = 0;; ++attempt) {
        const int id = static_cast<int>(ScalarBound(
                           shared(), QStringLiteral("SELECT MAX(LOGINID) FROM LOGIN"))) +
                       1;
        try {
            ExecBound(
                shared(),
                QStringLiteral("INSERT INTO LOGIN (LOGINID, COMPID, USERID, LOGINDATE) VALUES "
                               "(:LOGINID, :COMPID, :USERID, :LOGINDATE)"),
                {{"LOGINID", id},
                 {"COMPID", compId},
                 {"USERID", userId},
                 {"LOGINDATE", LogTimeText()}});
            return id;
        } catch (const EDatabaseError& e) {
            if (e.Code() != dbeKeyViolation || attempt >= 20) throw;
        }
    }
}

void StampSignOut(int loginId) {
    ExecBound(shared(),
              QStringLiteral("UPDATE LOGIN SET LOGOUTDATE=:LOGOUTDATE WHERE LOGINID=:LOGINID"),
              {{"LOGOUTDATE", LogTimeText()}, {"LOGINID", loginId}});
}
