// The registry stand-in: key paths mapped onto QSettings groups, values typed by a prefix so that
// an INI file keeps integers, floats and bytes apart, and a lock around each access.
#include "platform/registry/registry.h"

#include <QDir>
#include <QLockFile>
#include <QSettings>
#include <QStandardPaths>
#include <memory>

namespace {

// The folder set by setStorageFolder, shared by every Registry in the process; an empty one means
// the default folder.
QString g_folder;

// A key's marker: keys exist without values, which QSettings cannot show otherwise.
const QString kKeyMarker = QStringLiteral(".key");

// Turns a value name into an INI key: the "v_" prefix keeps values apart from the key marker, and
// escaping '%' and both separators keeps a name such as "a/b" from being read as a group path.
// Example: "50% a/b" becomes "v_50%25 a%2Fb".
QString encodeValueName(const QString& name) {
    QString out = QStringLiteral("v_");
    for (QChar c : name) {
        if (c == u'%')
            out += QStringLiteral("%25");
        else if (c == u'/')
            out += QStringLiteral("%2F");
        else if (c == u'\\')
            out += QStringLiteral("%5C");
        else
            out += c;
    }
    return out;
}

// Undoes encodeValueName after dropping "v_"; "%25" is replaced last so that a name holding a
// literal "%2F" (stored as "%252F") comes back as "%2F" and not as a slash.
QString decodeValueName(const QString& key) {
    QString s = key.mid(2);
    s.replace(QStringLiteral("%2F"), QStringLiteral("/"));
    s.replace(QStringLiteral("%5C"), QStringLiteral("\\"));
    s.replace(QStringLiteral("%25"), QStringLiteral("%"));
    return s;
}

// One locked view of a root file (QSettings keeps its own ".lock" beside it for its writes). The
// lock covers the whole read-modify-write, so two programs writing different values of one key both
// keep theirs.
class LockedSettings {
  public:
    // The ".guard" lock is taken before QSettings reads the file, so the read and every later
    // write fall under it; a lock older than 30 seconds may be taken over as stale. The folder is
    // made first because no lock file or INI file can be written into a missing folder.
    explicit LockedSettings(Registry::Root root) : lock_(Registry::rootFile(root) + ".guard") {
        QDir().mkpath(Registry::storageFolder());
        lock_.setStaleLockTime(30000);
        lock_.lock();
        settings_ = std::make_unique<QSettings>(Registry::rootFile(root), QSettings::IniFormat);
    }
    // Syncing and destroying the QSettings before unlocking puts every write in the file before
    // another program can take the lock and read it.
    ~LockedSettings() {
        settings_->sync();
        settings_.reset();
        lock_.unlock();
    }
    QSettings& operator*() { return *settings_; }
    QSettings* operator->() { return settings_.get(); }

  private:
    QLockFile lock_;
    std::unique_ptr<QSettings> settings_;
};

// Either separator splits, and empty parts are dropped, so "\A\B\" and "A/B" both give ["A", "B"];
// an empty path gives no parts, which stands for the root.
QStringList splitPath(const QString& path) {
    QStringList parts;
    for (const QString& p : QString(path).replace(u'/', u'\\').split(u'\\'))
        if (!p.isEmpty()) parts << p;
    return parts;
}

// The stored spelling of a path: registry names ignore case, the file does not.
QString storedPath(QSettings& s, const QStringList& parts, bool* exists) {
    QString path;
    *exists = true;
    for (const QString& part : parts) {
        QString match;
        // Each level is matched case-insensitively against the groups stored under the path so
        // far; once a level is missing, the rest keep the caller's spelling and exists stays
        // false. Example: with "Software/Shop" stored, ["software", "shop", "Till"] gives
        // "Software/Shop/Till". No parts give "" with exists true.
        if (*exists) {
            s.beginGroup(path);
            const QStringList groups = s.childGroups();
            s.endGroup();
            for (const QString& g : groups)
                if (g.compare(part, Qt::CaseInsensitive) == 0) {
                    match = g;
                    break;
                }
        }
        if (match.isEmpty()) {
            *exists = false;
            match = part;
        }
        path = path.isEmpty() ? match : path + u'/' + match;
    }
    return path;
}

// Returns the stored spelling of the value's encoded key, or "" when it is absent; the key marker
// never matches, since every encoded name starts with "v_".
QString storedValueKey(QSettings& s, const QString& path, const QString& name) {
    s.beginGroup(path);
    const QStringList keys = s.childKeys();
    s.endGroup();
    const QString wanted = encodeValueName(name);
    for (const QString& k : keys)
        if (k.compare(wanted, Qt::CaseInsensitive) == 0) return k;
    return QString();
}

QString join(const QString& path, const QString& key) {
    return path.isEmpty() ? key : path + u'/' + key;
}

}  // namespace

const char* const Registry::ProductKey = "\\Software\\Zelvar Corp\\Commercial Dravin\\Ver 1.0";

ERegistryException::ERegistryException(const QString& message)
    : std::runtime_error(message.toStdString()) {}

QString ERegistryException::message() const { return QString::fromStdString(what()); }

Registry::Registry(Root root) : root_(root) {}

void Registry::setRootKey(Root root) {
    root_ = root;
    current_.clear();
}

void Registry::setStorageFolder(const QString& folder) { g_folder = folder; }

QString Registry::storageFolder() {
    if (!g_folder.isEmpty()) return g_folder;
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Zelvar");
}

QString Registry::rootFile(Root root) {
    return storageFolder() + (root == Root::CurrentUser ? QStringLiteral("/registry-user.ini")
                                                        : QStringLiteral("/registry-machine.ini"));
}

// A leading separator, or no open key, makes the path absolute; otherwise it goes below the open
// key. Example: with "Software/Shop" open, "Till\Com" gives "Software/Shop/Till/Com" and "\Till"
// gives "Till".
QString Registry::resolve(const QString& key) const {
    const QStringList parts = splitPath(key);
    if (key.startsWith(u'\\') || key.startsWith(u'/') || current_.isEmpty())
        return parts.join(u'/');
    return parts.isEmpty() ? current_ : current_ + u'/' + parts.join(u'/');
}

bool Registry::OpenKey(const QString& key, bool create) {
    LockedSettings s(root_);
    bool exists = false;
    const QString path = storedPath(*s, splitPath(resolve(key)), &exists);
    if (!exists) {
        if (!create) return false;
        // Every level gets its marker, so each parent shows up as a key of its own.
        QString sub;
        for (const QString& part : path.split(u'/')) {
            sub = join(sub, part);
            s->setValue(join(sub, kKeyMarker), true);
        }
    }
    // The open key keeps the file's spelling, so later relative paths and value lookups use the
    // stored case.
    current_ = path;
    return true;
}

bool Registry::OpenKeyReadOnly(const QString& key) { return OpenKey(key, false); }

void Registry::CloseKey() { current_.clear(); }

bool Registry::KeyExists(const QString& key) const {
    LockedSettings s(root_);
    bool exists = false;
    storedPath(*s, splitPath(resolve(key)), &exists);
    return exists;
}

// Restoring the saved path means creating a key never changes which key later reads and writes
// use.
bool Registry::CreateKey(const QString& key) {
    const QString saved = current_;
    const bool ok = OpenKey(key, true);
    current_ = saved;
    return ok;
}

bool Registry::DeleteKey(const QString& key) {
    LockedSettings s(root_);
    bool exists = false;
    const QString path = storedPath(*s, splitPath(resolve(key)), &exists);
    // The root, an empty path, cannot be deleted; removing a group drops its subkeys and values
    // with it.
    if (!exists || path.isEmpty()) return false;
    s->remove(path);
    return true;
}

QStringList Registry::GetKeyNames() const {
    LockedSettings s(root_);
    s->beginGroup(current_);
    QStringList names = s->childGroups();
    s->endGroup();
    return names;
}

bool Registry::ValueExists(const QString& name) const {
    LockedSettings s(root_);
    return !storedValueKey(*s, current_, name).isEmpty();
}

// Only "v_" keys are values, so the key marker is left out; each name is decoded back.
QStringList Registry::GetValueNames() const {
    LockedSettings s(root_);
    s->beginGroup(current_);
    QStringList names;
    for (const QString& k : s->childKeys())
        if (k.startsWith(QStringLiteral("v_"))) names << decodeValueName(k);
    s->endGroup();
    return names;
}

// Gives the stored text with its type prefix, or "" for a missing value.
QString Registry::readRaw(const QString& name) const {
    LockedSettings s(root_);
    const QString key = storedValueKey(*s, current_, name);
    if (key.isEmpty()) return QString();
    return s->value(join(current_, key)).toString();
}

// Reusing the stored spelling makes a write of "Name" replace an existing "name" instead of adding
// a second entry.
void Registry::writeRaw(const QString& name, const QString& raw) {
    LockedSettings s(root_);
    QString key = storedValueKey(*s, current_, name);
    if (key.isEmpty()) key = encodeValueName(name);
    // The open key gets its marker again with each write; at the root nothing is marked.
    if (!current_.isEmpty()) s->setValue(join(current_, kKeyMarker), true);
    s->setValue(join(current_, key), raw);
}

Registry::DataType Registry::GetDataType(const QString& name) const {
    const QString raw = readRaw(name);
    if (raw.startsWith(QStringLiteral("s:"))) return DataType::String;
    if (raw.startsWith(QStringLiteral("i:"))) return DataType::Integer;
    if (raw.startsWith(QStringLiteral("f:"))) return DataType::Float;
    if (raw.startsWith(QStringLiteral("b:"))) return DataType::Binary;
    return DataType::None;
}

bool Registry::DeleteValue(const QString& name) {
    LockedSettings s(root_);
    const QString key = storedValueKey(*s, current_, name);
    if (key.isEmpty()) return false;
    s->remove(join(current_, key));
    return true;
}

// A missing value reads as an empty string; text with any prefix other than "s:" throws.
QString Registry::ReadString(const QString& name) const {
    const QString raw = readRaw(name);
    if (raw.isEmpty()) return QString();
    if (!raw.startsWith(QStringLiteral("s:")))
        throw ERegistryException(QStringLiteral("Invalid data type for '%1'").arg(name));
    return raw.mid(2);
}

// Unlike ReadString, a missing value throws too, since empty text has no "i:" prefix; ReadFloat
// behaves the same way.
int Registry::ReadInteger(const QString& name) const {
    const QString raw = readRaw(name);
    if (!raw.startsWith(QStringLiteral("i:")))
        throw ERegistryException(QStringLiteral("Invalid data type for '%1'").arg(name));
    return raw.mid(2).toInt();
}

double Registry::ReadFloat(const QString& name) const {
    const QString raw = readRaw(name);
    if (!raw.startsWith(QStringLiteral("f:")))
        throw ERegistryException(QStringLiteral("Invalid data type for '%1'").arg(name));
    return raw.mid(2).toDouble();
}

QByteArray Registry::ReadBinaryData(const QString& name) const {
    const QString raw = readRaw(name);
    if (raw.isEmpty()) return QByteArray();
    if (!raw.startsWith(QStringLiteral("b:")))
        throw ERegistryException(QStringLiteral("Invalid data type for '%1'").arg(name));
    return QByteArray::fromBase64(raw.mid(2).toLatin1());
}

void Registry::WriteString(const QString& name, const QString& value) {
    writeRaw(name, QStringLiteral("s:") + value);
}

void Registry::WriteInteger(const QString& name, int value) {
    writeRaw(name, QStringLiteral("i:") + QString::number(value));
}

void Registry::WriteFloat(const QString& name, double value) {
    writeRaw(name, QStringLiteral("f:") + QString::number(value, 'g', 17));
}

void Registry::WriteBinaryData(const QString& name, const QByteArray& value) {
    writeRaw(name, QStringLiteral("b:") + QString::fromLatin1(value.toBase64()));
}
