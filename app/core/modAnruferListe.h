#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QtGlobal>

// The caller list (tbl_Verwaltung_AnruferListe): one row per incoming call, marked once the call was
// taken into order entry. Every procedure works on MainConnection with bound values and throws db::Error
// when the database refuses.
namespace core {

// Logs a call: the number as delivered (text, also when empty or not a number), the time "HH:MM:SS",
// the date "DD/MM/YYYY" and the day number with eight decimals, all of the one moment when; not marked.
void LogAnruf(const QString& number, const QDateTime& when);

// One call to log: the number as delivered and the moment it rang.
struct AnrufEintrag {
    QString number;
    QDateTime when;
};

// Logs calls in their order, as LogAnruf does, in one transaction: all of them or, on a failure, none.
void LogAnrufe(const QList<AnrufEintrag>& calls);

// Marks every logged call from this number as taken into order entry; returns how many rows changed.
int MarkAnruferAlsKunde(const QString& number);

// Marks the one logged call with this lng_ID as taken into order entry.
void MarkAnrufAlsKunde(qint64 id);

// Empties the caller list.
void DeleteAnruferListe();

} // namespace core
