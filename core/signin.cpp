// Sign-in lookup, the LOGIN row and the sign-out stamp, on the shared alias.
#include "core/signin.h"

#include "core/boundstatement.h"
#include "core/mainglobals.h"
#include "core/sharedroutines.h"
#include "platform/db/aliasconfig.h"
#include "platform/db/database.h"
#include "platform/db/dataset/query.h"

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
    // The next id is drawn and read back inside the insert itself: workstations signing in at
    // once each get their own (reading MAX first let one starve on key clashes), and the company
    // connection may hold an older view of the sign-in file while a document is being saved.
    return InsertBound(shared(),
                       QStringLiteral(
                           "INSERT INTO LOGIN (LOGINID, COMPID, USERID, LOGINDATE) SELECT "
                           "COALESCE(MAX(LOGINID), 0) + 1, :COMPID, :USERID, :LOGINDATE FROM LOGIN "
                           "RETURNING LOGINID"),
                       {{"COMPID", compId}, {"USERID", userId}, {"LOGINDATE", LogTimeText()}})
        .toInt();
}

void StampSignOut(int loginId) {
    ExecBound(shared(),
              QStringLiteral("UPDATE LOGIN SET LOGOUTDATE=:LOGOUTDATE WHERE LOGINID=:LOGINID"),
              {{"LOGOUTDATE", LogTimeText()}, {"LOGINID", loginId}});
}
