// Copying the rows of a dataset into a table.
#include "platform/db/dataset/batchmove.h"

#include "platform/db/databaseerror.h"
#include "platform/db/dataset/table.h"

// moved_ counts rows posted to, or deleted from, the destination according to mode_.
void TBatchMove::Execute() {
    if (!source_ || !destination_)
        throw EDatabaseError(
            dbeGeneral,
            QStringLiteral("TBatchMove 缺少來源或目的 (source or destination missing)"));
    moved_ = 0;
    const bool wasActive = source_->Active();
    // A source opened here is closed again at the end; an already open one is returned to its
    // bookmark instead.
    if (!wasActive) source_->Open();
    if (mode_ == batCopy) {
        // The destination becomes a table of the source's structure holding its rows.
        TableDef def;
        // Only data fields are copied into the new structure. AutoInc becomes Integer so the
        // source's values are stored as they are rather than generated anew.
        for (TField* f : source_->Fields())
            if (f->FieldKind() == fkData)
                def.fields.emplace_back(f->FieldName(),
                                        f->DataType() == ftAutoInc ? ftInteger : f->DataType(),
                                        f->Size());
        // For a table source, stored field definitions replace the ones built from the fields, and
        // its indexes are carried over.
        if (TTable* src = dynamic_cast<TTable*>(source_)) {
            TableDef stored = src->ReadDefinition();
            def.indexes = stored.indexes;
            for (FieldDef& f : def.fields)
                if (const FieldDef* s = stored.findField(f.name)) f = *s;
        }
        destination_->Close();
        if (destination_->Exists()) destination_->DeleteTable();
        destination_->Definition() = def;
        destination_->CreateTable();
    }
    const bool destWasActive = destination_->Active();
    if (!destWasActive) destination_->Open();
    // Taken before the loop moves the cursor, to restore the source's position afterwards.
    const TBookmark here = source_->GetBookmark();
    source_->DisableControls();
    destination_->DisableControls();
    try {
        source_->First();
        while (!source_->Eof()) {
            if (mode_ == batDelete || mode_ == batUpdate || mode_ == batAppendUpdate) {
                const QStringList keys = destination_->IndexFields();
                bool found = false;
                // Without index fields on the destination nothing is ever found. batDelete then
                // deletes nothing, batUpdate skips every row, and batAppendUpdate appends every
                // row.
                if (!keys.isEmpty()) {
                    QVariantList values;
                    for (const QString& k : keys) values << source_->FieldByName(k)->AsVariant();
                    found = destination_->FindKey(values);
                }
                if (mode_ == batDelete) {
                    if (found) {
                        destination_->Delete();
                        ++moved_;
                    }
                    source_->Next();
                    continue;
                }
                if (found)
                    destination_->Edit();
                else if (mode_ == batAppendUpdate)
                    destination_->Append();
                else {
                    source_->Next();
                    continue;
                }
            } else {
                destination_->Append();
            }
            // Fields are matched by name. A destination field with no source field of that name
            // keeps whatever Append or Edit left in it.
            for (TField* f : destination_->Fields()) {
                if (f->FieldKind() != fkData) continue;
                if (TField* s = source_->FindField(f->FieldName())) f->SetAsVariant(s->AsVariant());
            }
            destination_->Post();
            ++moved_;
            source_->Next();
        }
    } catch (...) {
        // On failure controls are re-enabled and the error rethrown. Datasets opened here stay
        // open and the source's position is not restored.
        source_->EnableControls();
        destination_->EnableControls();
        throw;
    }
    source_->EnableControls();
    destination_->EnableControls();
    if (!destWasActive) destination_->Close();
    if (!wasActive)
        source_->Close();
    else if (here.valid) {
        // A bookmark that can no longer be reached is ignored, leaving the source where the loop
        // ended.
        try {
            source_->GotoBookmark(here);
        } catch (const EDatabaseError&) {
        }
    }
}
