// The two sheets of one business slip: TPG4FORM lays the whole slip out on plain paper with
// captions, rules and totals; TPG44FORM prints only the values, at the places of the
// pre-printed form of 214 × 153 mm. The dialog makes a sheet, applies its options, fills it for
// one slip and previews, prints or exports it; a sheet may be filled again for the next slip.
#pragma once

#include <QString>
#include <memory>
#include <vector>

#include "platform/report/report.h"
#include "printing/slipdata.h"

class MemoryDataSource;
class ReportDocument;

// The four ways a sheet is filled; their labels differ in small ways.
enum class SlipFillWay { SinglePreview, ContinuousPreview, Save, DirectPrint };

// Everything one fill puts on a sheet.
struct SlipFill {
    const SlipKind* kind = nullptr;
    SlipHeader header;
    std::vector<SlipLine> lines;
    QString salesperson;  // by the header's SALESID; empty for the purchasing kinds
    QString today;        // Minguo date text
    QString companyName;  // LoginCompName
    QString signature;    // the dialog's signature line, as edited
    QString companyLine;  // the dialog's company-data line, as edited
};

// Base of the two sheets: the report, its lines and the named items.
class TSlipSheet {
  public:
    TSlipSheet();
    virtual ~TSlipSheet();
    TSlipSheet(const TSlipSheet&) = delete;
    TSlipSheet& operator=(const TSlipSheet&) = delete;

    Report report;
    // The item of that name; throws when the sheet has none (a misspelt name is a fault).
    ReportItem& Item(const QString& name) const;
    QString Text(const QString& name) const { return Item(name).text; }
    bool Prints(const QString& name) const { return Item(name).visible; }
    // Lays the filled sheet out; the document lives until the next call or the sheet's end.
    ReportDocument& Prepare();
    int LineCount() const;

  protected:
    void setLines(const std::vector<SlipLine>& lines);
    void setText(const QString& name, const QString& text) { Item(name).text = text; }
    void show(const QString& name, bool on) { Item(name).visible = on; }

    std::unique_ptr<MemoryDataSource> lines_;
    std::unique_ptr<ReportDocument> document_;
};

class TPG4FORM : public TSlipSheet {
  public:
    TPG4FORM();
    // The money option: prices, amounts and the three totals print only when printMoney; the
    // terms labels never print.
    void PG4FormCreate(bool printMoney);
    void Fill(const SlipFill& fill, SlipFillWay way);
    // The discount and goods format (規格) columns, and the page as the dialog's margins give it.
    void PG4FormSetup(bool discount, bool format, double length, double top, double bottom,
                      double left, double right);
};

class TPG44FORM : public TSlipSheet {
  public:
    TPG44FORM();
    void PG44FormCreate(bool printMoney);
    void Fill(const SlipFill& fill);
    // Yes to "列印折扣?": the discount column prints.
    void SetDiscountPrinted(bool on) { show(QStringLiteral("QRDBText6"), on); }

  private:
    bool printMoney_ = true;
};
