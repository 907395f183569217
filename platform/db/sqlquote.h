// Putting a value typed by a user into SQL text: QuotedStr doubles every single quote and encloses
// the text in single quotes, so "O'Neil" becomes 'O''Neil' and never ends the literal early. The
// other path is a ":NAME" parameter (TQuery::ParamByName). Every value from a user reaches SQL by
// one of the two.
#pragma once

#include <QString>

QString QuotedStr(const QString& text);
// A LIKE pattern literal: QuotedStr of prefix + text + suffix, where text's own "%" and "_" stay
// wildcards as the query dialogs expect.
QString QuotedLike(const QString& prefix, const QString& text, const QString& suffix);
// A number as SQL text (general form, "." decimal point, up to 15 significant digits).
QString SqlNumber(double value);
