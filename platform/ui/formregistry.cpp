// Form creators by component name, looked up without regard to case.
#include "platform/ui/formregistry.h"

#include <map>

#include "platform/ui/tform.h"

namespace {
// A function-local static, so registrations made by static initializers in other files find the
// map already built.
std::map<QString, FormRegistry::Creator>& creators() {
    static std::map<QString, FormRegistry::Creator> map;
    return map;
}
}  // namespace

bool FormRegistry::Register(const QString& name, Creator creator) {
    // Keys are upper-cased, and registering a name again replaces the earlier creator. It always
    // returns true, so it can initialize a static bool.
    creators()[name.toUpper()] = std::move(creator);
    return true;
}

bool FormRegistry::Registered(const QString& name) { return creators().count(name.toUpper()) > 0; }

QStringList FormRegistry::Names() {
    QStringList names;
    // Names come back upper-cased, in the map's sorted order.
    for (const auto& [name, creator] : creators()) names << name;
    return names;
}

namespace {
std::function<void(TForm*)>& adopter() {
    static std::function<void(TForm*)> a;
    return a;
}
}  // namespace

void FormRegistry::SetAdopter(std::function<void(TForm*)> a) { adopter() = std::move(a); }

void FormRegistry::Adopt(TForm* form) {
    if (form && adopter()) adopter()(form);
}

TForm* FormRegistry::Create(const QString& name, bool adopt) {
    auto it = creators().find(name.toUpper());
    if (it == creators().end()) return nullptr;
    TForm* form = it->second();
    // The name as passed, not upper-cased, becomes the objectName when the creator set none.
    if (form->objectName().isEmpty()) form->setObjectName(name);
    try {
        form->DoCreate();
    } catch (...) {
        // A form whose OnCreate fails is freed before the error is rethrown, so the caller never
        // receives it.
        form->Free();
        throw;
    }
    // The adopter runs only after OnCreate has succeeded.
    if (adopt && adopter()) adopter()(form);
    return form;
}
