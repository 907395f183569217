// TStringList: the lines of a query's SQL text (TQuery::SQL()), with the engine's Add / Clear /
// Text. Text() joins the lines with "\n". Changing the lines tells the owner (the query closes and
// forgets its prepared statement).
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class TStringList {
  public:
    void Add(const QString& line) {
        lines_ << line;
        changed();
    }
    void Clear() {
        lines_.clear();
        changed();
    }
    void Append(const QString& line) { Add(line); }
    void Insert(int i, const QString& line) {
        lines_.insert(i, line);
        changed();
    }
    void Delete(int i) {
        lines_.removeAt(i);
        changed();
    }
    int Count() const { return static_cast<int>(lines_.size()); }
    QString Strings(int i) const { return lines_.value(i); }
    QString operator[](int i) const { return Strings(i); }
    void SetStrings(int i, const QString& s) {
        lines_[i] = s;
        changed();
    }
    QString Text() const { return lines_.join('\n'); }
    // Sets the whole text; split into lines at CR LF, LF or CR.
    void SetText(const QString& text);
    void Assign(const QStringList& lines) {
        lines_ = lines;
        changed();
    }
    const QStringList& Lines() const { return lines_; }
    // Writes the lines to a file (CR LF, Big5), as the echo files expect.
    void SaveToFile(const QString& fileName) const;

    std::function<void()> OnChange;

  private:
    void changed() {
        if (OnChange) OnChange();
    }
    QStringList lines_;
};
