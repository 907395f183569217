// TCPASSFORM: the permission dialog of one user of one company: every grantable function in the
// dual-list chooser, the user's on the right; 確定 rewrites the user's rows in one transaction.
#pragma once

#include <QString>
#include <QStringList>

#include "core/permissions.h"
#include "platform/ui/tform.h"

class QLineEdit;
class TNoBtn;
class TTCHOICE;
class TYesBtn;

class TCPASSFORM : public TForm {
    Q_OBJECT
  public:
    TCPASSFORM(const QString& compId, const QString& userId, const QString& userName,
               QWidget* parent = nullptr);

    void FormCreate();
    void FormActivate();
    void YesBtn1Click();

    // The entries the stored rows select: with a right, the row of that caption and right;
    // without one, any row of the caption.
    static QStringList GrantedEntries(const QStringList& functions,
                                      const std::vector<PowerRow>& rows);

    QLineEdit* DBEditW1;
    QLineEdit* DBEditW2;
    TTCHOICE* TCHOICE1;
    TYesBtn* YesBtn1;
    TNoBtn* noBtn1;

  private:
    QString compId_;
    QString userId_;
    bool filled_ = false;
};
