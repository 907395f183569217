// Component properties kept per form in the form-layout file.
#include "platform/ui/formlayoutstore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <memory>

#include "platform/ui/component.h"
#include "platform/ui/tform.h"

namespace {
// A path shared by every store; when it is empty, FileName builds the default.
QString g_file;

// Tries the name as given, then with a lower-case first letter. used receives the Latin-1 name
// that matched, so the caller can set the property under the same name. The result is an invalid
// QVariant when neither name exists.
QVariant readProperty(QObject* o, const QString& name, QByteArray* used) {
    for (const QString& candidate : {name, name.left(1).toLower() + name.mid(1)}) {
        const QByteArray n = candidate.toLatin1();
        if (o->metaObject()->indexOfProperty(n.constData()) >= 0) {
            *used = n;
            return o->property(n.constData());
        }
    }
    return {};
}
}  // namespace

FormLayoutStore::FormLayoutStore(TForm* form, QStringList storedProperties)
    : form_(form), properties_(std::move(storedProperties)) {}

// The default file lives under the user's generic configuration location.
QString FormLayoutStore::FileName() {
    if (!g_file.isEmpty()) return g_file;
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Zelvar/Zelvar.INI");
}

void FormLayoutStore::SetFileName(const QString& path) { g_file = path; }

void FormLayoutStore::DeleteFile() { QFile::remove(FileName()); }

// The section is the form's objectName; once the form is gone, QPointer yields null and the
// section is empty.
QString FormLayoutStore::section() const { return form_ ? form_->objectName() : QString(); }

void FormLayoutStore::Save() {
    if (!form_) return;
    // The folder is created first so that the file can be written on a first run.
    QDir().mkpath(QFileInfo(FileName()).absolutePath());
    QSettings file(FileName(), QSettings::IniFormat);
    file.beginGroup(section());
    for (const QString& entry : properties_) {
        // "EditW1.Text" splits into component "EditW1" and property "Text"; the property part is
        // everything after the first dot.
        const QString component = entry.section(u'.', 0, 0);
        const QString property = entry.section(u'.', 1);
        QObject* o = ::FindComponent(form_, component);
        if (!o) continue;
        QByteArray used;
        const QVariant v = readProperty(o, property, &used);
        // Keys are the full entry strings within the form's group; a property that cannot be read
        // is not written.
        if (v.isValid()) file.setValue(entry, v);
    }
    file.endGroup();
    // sync writes the file now rather than when the QSettings object goes out of scope.
    file.sync();
}

void FormLayoutStore::Restore() {
    // restored_ is set even when there is nothing to restore, so OnShow does not try again.
    restored_ = true;
    if (!form_ || !QFileInfo::exists(FileName())) return;
    QSettings file(FileName(), QSettings::IniFormat);
    file.beginGroup(section());
    for (const QString& entry : properties_) {
        if (!file.contains(entry)) continue;
        QObject* o = ::FindComponent(form_, entry.section(u'.', 0, 0));
        if (!o) continue;
        QByteArray used;
        const QVariant current = readProperty(o, entry.section(u'.', 1), &used);
        if (!current.isValid()) continue;
        // When conversion to the property's type fails, the property keeps its current value.
        QVariant stored = file.value(entry);
        // The INI file gives text back: turn it into the property's own type.
        if (stored.convert(current.metaType())) o->setProperty(used.constData(), stored);
    }
    file.endGroup();
}

void FormLayoutStore::Attach() {
    if (!form_) return;
    // The handlers outlive this object (it is usually a member of the form, gone before the
    // form's destroy event): they keep a copy of their own.
    auto store = std::make_shared<FormLayoutStore>(*this);
    // Each handler captures the handler that was there before and calls it too, so the form's own
    // code still runs.
    auto show = form_->OnShow;
    form_->OnShow = [store, show] {
        if (!store->restored_) store->Restore();
        if (show) show();
    };
    auto close = form_->OnClose;
    form_->OnClose = [store, close](TCloseAction& action) {
        if (close) close(action);
        // caNone means the close was refused, so nothing is saved.
        if (action != caNone) store->Save();
    };
    auto destroy = form_->OnDestroy;
    form_->OnDestroy = [store, destroy] {
        if (destroy) destroy();
        // Destruction saves again, even after a close has already saved.
        store->Save();
    };
}
