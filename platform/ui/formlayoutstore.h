// FormLayoutStore: keeps chosen properties of a form's components between runs in the form-layout
// file ("Zelvar.INI" in the program's configuration folder), one section per form:
//
//   FormLayoutStore store(form, {"DBGRIDW3.Columns", "EditW1.Text", "CheckBox1.Checked"});
//   store.Attach();   // restores on first show, saves when the form closes or is destroyed
//
// "Component.Property" names a component owned by the form and one of its Qt properties (the
// name as given, or with a lower-case first letter: "Text" is "text"); a grid's "Columns" is its
// column layout. The structure-update program deletes the file to reset every layout.
#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>

class TForm;

class FormLayoutStore {
  public:
    FormLayoutStore(TForm* form, QStringList storedProperties);

    void Restore();
    void Save();
    // Wraps the form's OnShow (restore once), OnClose and OnDestroy (save) handlers as they are
    // now: call it after the form has assigned its own.
    void Attach();

    static QString FileName();
    static void SetFileName(const QString& path);  // tests; empty: the default
    static void DeleteFile();

  private:
    QString section() const;
    QPointer<TForm> form_;
    QStringList properties_;
    bool restored_ = false;
};
