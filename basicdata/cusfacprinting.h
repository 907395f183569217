// CusfacPrinting: the "列印" buttons of the customer and vendor forms: the customer list plain or
// wide (on paper set in the paper dialog), the vendor list from its own statement.
#pragma once

class TDataSet;

class CusfacPrinting {
  public:
    // Asks "列印132行加長報表?": No previews the plain list, Yes the wide one, each of exactly the
    // rows of list (the customer form's list query) in its order.
    static void CustomerPrint(TDataSet& list);
    // The wide customer list: the paper dialog starts from the sheet's design values each time.
    static void WideCustomerPrint(TDataSet& list);
    // Every vendor the settings admit (customers too with SYSTEMS.CHOICEC "Y", stopped ones only
    // with SYSTEMS.STOPF "Y"), in number order; the vendor form's own conditions do not apply.
    static void VendorPrint();
};
