// The registry stand-in: keys and typed values under a current-user and a local-machine root,
// kept in INI files so that several programs can share them.
//
// Keys are written Windows-style ("\Software\Zelvar Corp\Commercial Dravin\Ver 1.0"); a leading
// backslash names a key from the root, otherwise the key is relative to the open one. Every read
// and every write goes to the file at once under a lock, so programs that run side by side see
// each other's values and never overwrite a value they did not write.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <stdexcept>

// Raised for a value read with the wrong type and for writes without an open key.
class ERegistryException : public std::runtime_error {
  public:
    explicit ERegistryException(const QString& message);
    QString message() const;
};

class Registry {
  public:
    enum class Root { CurrentUser, LocalMachine };
    enum class DataType { None, String, Integer, Float, Binary };

    explicit Registry(Root root = Root::CurrentUser);

    Root rootKey() const { return root_; }
    void setRootKey(Root root);

    // Opens a key; with create false a missing key is not made and false is returned.
    bool OpenKey(const QString& key, bool create);
    // Opens an existing key without creating anything.
    bool OpenKeyReadOnly(const QString& key);
    void CloseKey();
    QString CurrentPath() const { return current_; }

    bool KeyExists(const QString& key) const;
    bool CreateKey(const QString& key);
    bool DeleteKey(const QString& key);
    QStringList GetKeyNames() const;

    bool ValueExists(const QString& name) const;
    QStringList GetValueNames() const;
    DataType GetDataType(const QString& name) const;
    bool DeleteValue(const QString& name);

    QString ReadString(const QString& name) const;
    int ReadInteger(const QString& name) const;
    double ReadFloat(const QString& name) const;
    QByteArray ReadBinaryData(const QString& name) const;

    void WriteString(const QString& name, const QString& value);
    void WriteInteger(const QString& name, int value);
    void WriteFloat(const QString& name, double value);
    void WriteBinaryData(const QString& name, const QByteArray& value);

    // The folder holding the root files; tests point it at a temp folder. An empty path returns
    // to the default (the user's configuration folder, "Zelvar" below it).
    static void setStorageFolder(const QString& folder);
    static QString storageFolder();
    static QString rootFile(Root root);

    // The product key of the programs.
    static const char* const ProductKey;

  private:
    QString resolve(const QString& key) const;
    QString readRaw(const QString& name) const;
    void writeRaw(const QString& name, const QString& raw);

    Root root_;
    QString current_;  // normalised path of the open key, "" for the root
};
