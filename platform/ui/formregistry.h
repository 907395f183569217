// The registry of form creators: subsystem folders register their forms by component name, and
// the main window creates a form it does not find open.
//
//   static const bool registered =
//       FormRegistry::Register("OUTDATAFORM", [] { return new TOUTDATAFORM; });
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class TForm;

class FormRegistry {
  public:
    using Creator = std::function<TForm*()>;
    static bool Register(const QString& name, Creator creator);
    static bool Registered(const QString& name);
    static QStringList Names();
    // A new form of that name with its OnCreate run; nullptr when no creator is registered.
    // An error of OnCreate frees the form and goes on to the caller.
    // adopt=false keeps the new form out of the adopter (a window of its own, a modal dialog).
    static TForm* Create(const QString& name, bool adopt = true);
    // Called with every form Create makes, after its OnCreate: the main window takes them in as
    // child windows, so that a form one folder opens for another lands where the menu's do.
    static void SetAdopter(std::function<void(TForm*)> adopter);
    // Hands a form made without the registry to the adopter, as Create does.
    static void Adopt(TForm* form);
};
