/*
 * Gives SQLite connections the DE_NOCASE collation and a folding like(), both built on
 * FoldForCompare. The collation compares pure ASCII bytes directly and hands other text to
 * CompareFolded. like() folds pattern, text and escape, turns the pattern into literal and
 * wildcard items, and matches them per code point. RegisterTextFunctions installs both on an open
 * handle.
 */
#include "platform/db/Connection.h"

#include <QSqlDriver>

#include <sqlite3.h>

#include <cstring>
#include <vector>

namespace db {
namespace {

bool isAscii(const unsigned char* text, int length)
{
    for (int i = 0; i < length; ++i)
        if (text[i] >= 0x80)
            return false;
    return true;
}

// Lower-cases A-Z only; on a common prefix the shorter text comes first, so "abc" vs "ABD" and
// "ab" vs "abc" both give -1.
int compareAsciiNoCase(const unsigned char* a, int aLength, const unsigned char* b, int bLength)
{
    const int n = std::min(aLength, bLength);
    for (int i = 0; i < n; ++i) {
        const int ca = (a[i] >= 'A' && a[i] <= 'Z') ? a[i] + 32 : a[i];
        const int cb = (b[i] >= 'A' && b[i] <= 'Z') ? b[i] + 32 : b[i];
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    return aLength == bLength ? 0 : (aLength < bLength ? -1 : 1);
}

// The letters without their marks: "müller" sorts among the other names beginning with "mu".
QString baseLetters(const QString& folded)
{
    // NFD splits ü into u and a non-spacing diaeresis, which is dropped: "müller" becomes
    // "muller".
    const QString decomposed = folded.normalized(QString::NormalizationForm_D);
    QString result;
    result.reserve(decomposed.size());
    for (const QChar c : decomposed)
        if (c.category() != QChar::Mark_NonSpacing)
            result.append(c);
    return result;
}

int deNoCase(void*, int aLength, const void* a, int bLength, const void* b)
{
    const auto* ua = static_cast<const unsigned char*>(a);
    const auto* ub = static_cast<const unsigned char*>(b);
    // When both are ASCII this gives the order CompareFolded would give, without decoding.
    if (isAscii(ua, aLength) && isAscii(ub, bLength))
        return compareAsciiNoCase(ua, aLength, ub, bLength);
    return CompareFolded(QString::fromUtf8(static_cast<const char*>(a), aLength),
                         QString::fromUtf8(static_cast<const char*>(b), bLength));
}

struct PatternItem {
    enum Kind { Literal, AnyOne, AnyMany } kind;
    char32_t ch;
};

// Classic wildcard matching with one backtrack point, which is exact for '%' and '_'.
bool matchPattern(const std::vector<PatternItem>& pattern, const QList<uint>& text)
{
    // starP is the pattern position after the last %, and starT is how far that % has swallowed.
    // Example: for a%c against abxc, c fails on b and on x, each time % takes one more letter,
    // then c matches and both are used up.
    qsizetype p = 0, t = 0, starP = -1, starT = 0;
    const qsizetype pn = pattern.size(), tn = text.size();
    while (t < tn) {
        if (p < pn && pattern[p].kind == PatternItem::AnyMany) {
            starP = ++p;
            starT = t;
        } else if (p < pn && (pattern[p].kind == PatternItem::AnyOne || pattern[p].ch == text[t])) {
            ++p;
            ++t;
        } else if (starP >= 0) {
            p = starP;
            t = ++starT;
        } else {
            return false;
        }
    }
    // Only trailing % may remain, so an empty text matches % but not _.
    while (p < pn && pattern[p].kind == PatternItem::AnyMany)
        ++p;
    return p == pn;
}

QString valueText(sqlite3_value* value)
{
    // The text is fetched before its byte count, so the count is that of the UTF-8 form.
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(value)),
                             sqlite3_value_bytes(value));
}

// like(pattern, text [, escape]) as SQLite calls it for "text LIKE pattern [ESCAPE escape]".
void foldingLike(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    // Any NULL argument gives NULL.
    for (int i = 0; i < argc; ++i)
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL) {
            sqlite3_result_null(context);
            return;
        }
    // The pattern comes first; folding both sides makes MÜ% match Müller and straße match Strasse.
    const QList<uint> pattern = FoldForCompare(valueText(argv[0])).toUcs4();
    const QList<uint> text = FoldForCompare(valueText(argv[1])).toUcs4();
    bool hasEscape = false;
    uint escape = 0;
    if (argc == 3) {
        const QList<uint> escapeText = FoldForCompare(valueText(argv[2])).toUcs4();
        // The escape must be one character after folding, so ß, which folds to ss, is refused.
        if (escapeText.size() != 1) {
            sqlite3_result_error(context, "ESCAPE expression must be a single character", -1);
            return;
        }
        hasEscape = true;
        escape = escapeText.front();
    }
    std::vector<PatternItem> items;
    items.reserve(pattern.size());
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const uint c = pattern[i];
        // An escaped character is a literal, even % or _.
        if (hasEscape && c == escape) {
            if (++i >= pattern.size()) { // a trailing escape matches nothing, as in SQLite
                sqlite3_result_int(context, 0);
                return;
            }
            items.push_back({PatternItem::Literal, pattern[i]});
        } else if (c == '%') {
            items.push_back({PatternItem::AnyMany, 0});
        } else if (c == '_') {
            items.push_back({PatternItem::AnyOne, 0});
        } else {
            items.push_back({PatternItem::Literal, c});
        }
    }
    sqlite3_result_int(context, matchPattern(items, text) ? 1 : 0);
}

} // namespace

QString FoldForCompare(const QString& text)
{
    // Upper-casing applies the full mappings (ß -> SS), folding then gives the case-free form;
    // NFC first, so a decomposed "u" + diaeresis equals a composed "ü".
    return text.normalized(QString::NormalizationForm_C)
        .toUpper()
        .toCaseFolded()
        .normalized(QString::NormalizationForm_C);
}

int CompareFolded(const QString& a, const QString& b)
{
    const QString fa = FoldForCompare(a);
    const QString fb = FoldForCompare(b);
    if (fa == fb)
        return 0;
    // Texts that differ only in marks tie here and fall to the folded text, so "muller" sorts
    // before "müller".
    const int primary = baseLetters(fa).compare(baseLetters(fb));
    if (primary != 0)
        return primary < 0 ? -1 : 1;
    return fa.compare(fb) < 0 ? -1 : 1;
}

void RegisterTextFunctions(QSqlDatabase& database)
{
    // The type name is checked before the QVariant is read as sqlite3*, and a null pointer means
    // no open database.
    const QVariant handle = database.driver() ? database.driver()->handle() : QVariant();
    if (!handle.isValid() || std::strcmp(handle.typeName(), "sqlite3*") != 0)
        throw Error(QStringLiteral("Die Textfunktionen brauchen eine geöffnete SQLite-Datenbank."));
    sqlite3* sqlite = *static_cast<sqlite3* const*>(handle.constData());
    if (!sqlite)
        throw Error(QStringLiteral("Die Textfunktionen brauchen eine geöffnete SQLite-Datenbank."));
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    // The two- and three-argument like replace LIKE, with and without ESCAPE, on this connection.
    if (sqlite3_create_collation(sqlite, "DE_NOCASE", SQLITE_UTF8, nullptr, deNoCase) != SQLITE_OK ||
        sqlite3_create_function(sqlite, "like", 2, flags, nullptr, foldingLike, nullptr, nullptr) !=
            SQLITE_OK ||
        sqlite3_create_function(sqlite, "like", 3, flags, nullptr, foldingLike, nullptr, nullptr) !=
            SQLITE_OK)
        throw Error(QStringLiteral("DE_NOCASE/like: ") + QString::fromUtf8(sqlite3_errmsg(sqlite)));
}

} // namespace db
