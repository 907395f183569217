// The purchasing members of the document search and print family: the "多功查詢" dialogs of the
// receiving and the purchase return, and the print screens of the receiving, the purchase order
// and the purchase return.
#pragma once

#include "documents/docprint.h"
#include "documents/docquery.h"

TDocQueryKind IndataQueryKind();
TDocQueryKind IndatabQueryKind();

TDocPrintKind IndataPrintKind();
TDocPrintKind BuyPrintKind();
TDocPrintKind IndatabPrintKind();
