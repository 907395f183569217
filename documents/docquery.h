// The field-choice search every document kind offers ("多功查詢" and the print screens): a kind
// describes its searchable header and line fields, its sorts and its statements as data; one
// builder turns the chosen field and value into one bound statement, and one dialog lists the
// documents found with the lines of the current one and hands the chosen number back.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

#include "core/boundstatement.h"
#include "platform/db/dataset/datasource.h"
#include "platform/db/dataset/query.h"
#include "platform/ui/dbgridcolumn.h"
#include "platform/ui/tform.h"

class QComboBox;
class QGridLayout;
class QPushButton;
class QWidget;
class TDBGRIDW;
class TEditW;
class TMaskEditW;
class TDatabase;

// How a typed value is matched.
enum class TMatch {
    Prefix,     // the column starts with the text
    Contains,   // the text anywhere in the column
    Equal,      // the whole column
    DateRange,  // padded Minguo dates, both ends included
    Code,       // the code behind the chosen entry of a list (text)
    Id,         // the id behind the chosen entry of a list (number)
};

struct TSearchField {
    QString caption;
    QString column;  // "INN.INNO"
    TMatch match = TMatch::Prefix;
    bool onLines = false;  // needs the lines joined (the "(明細)" fields)
    QString listSql;       // Code and Id: code first, name second, in list order
};

struct TSortChoice {
    QString caption;
    QString orderBy;
};

// The statement parts of one kind's search.
struct TDocSearch {
    QString selectFrom;  // select list, FROM and the joins every search has
    QString lineJoin;    // the join of the lines, only for fields on lines
    QString where;       // "WHERE INN.INNO IS NOT NULL"
    std::vector<TSearchField> fields;
    std::vector<TSortChoice> sorts;
    QString defaultSort;  // for a sort caption not in the list
};

// What was entered for the chosen field.
struct TSearchValue {
    QString text;     // text fields, and the first date
    QString to{};     // the second date
    QVariant code{};  // list fields: invalid when the list was empty
};

struct TBuiltQuery {
    QString sql;
    BoundParams params;
};

// A LIKE pattern that finds text as typed: '\', '%' and '_' are escaped with '\' (the statement
// says ESCAPE '\').
QString LikeText(const QString& text);

// The document statement for field (index into fields) with value, sorted by sort (index into
// sorts; out of range: the default). Every value is bound; a list field with no entry lists
// nothing.
TBuiltQuery BuildSearch(const TDocSearch& search, int field, const TSearchValue& value, int sort);
TBuiltQuery BuildSearch(const TDocSearch& search, int field, const TSearchValue& value,
                        const QString& sortCaption);

// The value row of the search: field list, text or date boxes or code list, sort list. The
// owner lays the widgets out and wires "查詢"; the row keeps the field change, the keys and the
// code list.
class TSearchRow {
  public:
    TSearchRow(QWidget* parent, const TDocSearch& search, const QStringList& sortCaptions);

    QComboBox* cbSelFields;
    QComboBox* cbText;
    TMaskEditW* edtText1;
    TMaskEditW* edtText2;
    QComboBox* cbOrder;

    // Puts the widgets in a row of grid from column col on.
    void placeIn(QGridLayout* grid, int row, int col);
    // Shows the boxes of the chosen field: text alone and empty, two dates at today, or the list.
    void cbSelFieldsChange(TDatabase& db);
    // Enter in the value boxes goes on to the next box, then the sort list, then `query`.
    void chainKeys(QWidget* query);

    const TSearchField& field() const;
    bool textField() const;
    TSearchValue value() const;
    TBuiltQuery build() const;

  private:
    const TDocSearch& search_;
    QVariantList codes_;
};

// What one kind's "多功查詢" dialog shows.
struct TDocQueryKind {
    QString formName, caption;
    QString noField;  // "INNO": the number handed back
    TDocSearch search;
    QStringList sortCaptions;
    QString linesSql;  // the lines of one document, number bound as :NO
    std::vector<DBGridColumn> docColumns, lineColumns;
    // A second grid on the same lines beside the first (the quotation's supply side); none when
    // empty.
    std::vector<DBGridColumn> sideColumns;
};

// The "多功查詢" dialog: shown modally, ChosenNo holds the chosen number (empty when left).
class TDocQueryForm : public TForm {
    Q_OBJECT
  public:
    TDocQueryForm(QWidget* parent, TDocQueryKind kind);
    ~TDocQueryForm() override;

    QString ChosenNo;
    TSearchRow* Search = nullptr;
    QPushButton* btnQuery = nullptr;
    QPushButton* btnExit = nullptr;
    TDBGRIDW* DBGrid1 = nullptr;
    TDBGRIDW* DBGridD = nullptr;
    TDBGRIDW* DBGridD2 = nullptr;  // the side grid, when the kind has one
    TQuery qryMData, qryDData;

    void FormShow();
    void btnQueryClick();
    void choose();

    // The confirmation a search with an empty text asks.
    static inline const QString kEmptyTextQuestion =
        QStringLiteral("你未輸入查詢條件,這樣會查到全部銷貨資料,時間會粉久粉久喔,確定繼續？");

  private:
    void openLines();

    TDocQueryKind kind_;
    TDataSource sourceM_{&qryMData}, sourceD_{&qryDData};
};

// Shows a kind's dialog modally; the chosen number, or empty.
QString RunDocQuery(const TDocQueryKind& kind);
