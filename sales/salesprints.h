// The sales members of the document search and print family: the "多功查詢" dialogs of the
// quotation, the sales slip and the sales return, and the print screens of the sales slip, the
// sales order and the sales return.
#pragma once

#include "documents/docprint.h"
#include "documents/docquery.h"

TDocQueryKind QuoteQueryKind();
TDocQueryKind OutdataQueryKind();
TDocQueryKind OutdatbQueryKind();

TDocPrintKind OutdataPrintKind();
TDocPrintKind OrderaPrintKind();
TDocPrintKind OutdatbPrintKind();
