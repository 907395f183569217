// Internal: the token list both SQL translators work on (the program's SQL to SQLite's, and
// SQLite's to the server's). Quoted names and strings are kept without their quotes.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

namespace zelvar::db::sqllex {

enum class T { Space, Comment, Word, Quoted, String, Number, Param, Op };

struct Tok {
    T t;
    QString s;
};

using Toks = std::vector<Tok>;

bool isIdentStart(QChar c);
bool isIdentChar(QChar c);
// Raises dbeSqlError on an unterminated quote. A number glued to a keyword gets a blank token.
Toks lex(const QString& sql);

QString quoteString(const QString& body);
QString quoteIdent(const QString& body);
QString tokText(const Tok& t);
QString join(const Toks& toks, size_t from = 0, size_t to = SIZE_MAX);
bool sig(const Tok& t);     // neither blank nor comment
bool isName(const Tok& t);  // a word or a quoted name
// ASCII letters in lower case, the others as they are (as the server folds unquoted names).
QString asciiLower(const QString& s);
bool isWord(const Tok& t, const char* w);
bool isOp(const Tok& t, const char* op);
int nextSig(const Toks& t, int i);
int prevSig(const Toks& t, int i);
// The index of the ")" matching the "(" at open, or -1.
int matching(const Toks& t, int open);
// Replaces t[from..to] (inclusive) with one token of text.
void replaceRange(Toks& t, int from, int to, const QString& text);
// Top-level positions of the tokens pred picks inside (open, close).
std::vector<int> topLevel(const Toks& t, int open, int close,
                          const std::function<bool(const Tok&)>& pred);

}  // namespace zelvar::db::sqllex
