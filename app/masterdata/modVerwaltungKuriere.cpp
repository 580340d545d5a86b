/*
 * Couriers are read, listed, saved and deleted here, always on MainConnection with bound values.
 * SaveKurier and DeleteKurier announce each change through the one KuriereGeaendert signal.
 * KurierComboFolgen listens to that signal and refills courier boxes. The menu and combo fills
 * read the table afresh on each call, so they show the state at that moment.
 */
#include "app/masterdata/modVerwaltungKuriere.h"

#include "app/core/modMDI.h"
#include "platform/db/Recordset.h"
#include "platform/forms/DatabaseRead.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QSignalBlocker>
#include <QSqlQuery>
#include <QVariant>

namespace masterdata {

namespace {

// SaveKurier opens the row through this statement. When no row matches, it starts a new one from
// the same recordset.
const QString kSelectById = QStringLiteral("SELECT * FROM tbl_Verwaltung_Kuriere WHERE lng_ID = ?");

QString TextOf(const QVariant& value)
{
    // A null answer (no matching row, or a NULL column) becomes an empty QString, which is the ""
    // the lookups promise.
    return value.isNull() ? QString() : value.toString();
}

} // namespace

QString KurierExists(const QString& code)
{
    // COLLATE DE_NOCASE lets "ab" find "AB". When several codes match, ORDER BY lng_ID makes the
    // lowest id's stored spelling the answer.
    return TextOf(core::MainConnection.Scalar(
        QStringLiteral("SELECT txt_Kurzzeichen FROM tbl_Verwaltung_Kuriere "
                       "WHERE txt_Kurzzeichen = ? COLLATE DE_NOCASE ORDER BY lng_ID"),
        {code}));
}

StammdatenSignal& KuriereGeaendert()
{
    static StammdatenSignal signal;
    return signal;
}

QList<KurierEintrag> KurierListe()
{
    QList<KurierEintrag> liste;
    // The order by lng_Reihenfolge is what gives the courier menu its sequence.
    QSqlQuery rows = core::MainConnection.Query(QStringLiteral(
        "SELECT lng_ID, txt_Kurzzeichen FROM tbl_Verwaltung_Kuriere ORDER BY lng_Reihenfolge ASC"));
    while (rows.next()) {
        liste << KurierEintrag{rows.value(0).toInt(), rows.value(1).toString()};
    }
    return liste;
}

void FillKurierListe(QMenu* menu)
{
    if (!menu) {
        return;
    }
    // The entries of an earlier fill go first, so every courier shows once however often this runs.
    for (QAction* old : menu->actions()) {
        if (old->objectName() == QLatin1String("mnKurierName")) {
            menu->removeAction(old);
            delete old;
        }
    }
    for (const KurierEintrag& kurier : KurierListe()) {
        QAction* entry = menu->addAction(kurier.txt_Kurzzeichen);
        entry->setObjectName(QStringLiteral("mnKurierName"));
        entry->setData(kurier.lng_ID);
    }
}

void FillKurierListe()
{
    // Only the first top-level window named frmPopUpMenu is filled. If it has no child menu
    // mnKurier, the null check in the other overload makes this do nothing.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->objectName() == QLatin1String("frmPopUpMenu")) {
            FillKurierListe(window->findChild<QMenu*>(QStringLiteral("mnKurier")));
            return;
        }
    }
}

void FillKurierCombo(QComboBox* combo)
{
    // There is no ORDER BY here, unlike KurierListe.
    QSqlQuery rows = core::MainConnection.Query(
        QStringLiteral("SELECT lng_ID, txt_Kurzzeichen FROM tbl_Verwaltung_Kuriere"));
    while (rows.next()) {
        combo->addItem(rows.value(1).toString(), rows.value(0).toInt());
    }
}

void KurierComboFolgen(QComboBox* combo, std::function<void()> fill)
{
    // Passing combo as the connection's context ends the connection when the box is destroyed. The
    // lambda can therefore use the raw pointer.
    QObject::connect(&KuriereGeaendert(), &StammdatenSignal::changed, combo, [combo, fill = std::move(fill)] {
        // The chosen item's data is read before clear() discards it; with nothing chosen it stays
        // invalid.
        const QVariant gewaehlt = combo->currentIndex() >= 0 ? combo->currentData() : QVariant();
        // The blocker mutes the box's own signals through clear, fill and the reselection.
        // Listeners therefore see no choice change from a refill.
        const QSignalBlocker stumm(combo);
        combo->clear();
        try {
            fill();
        } catch (const db::Error& error) {
            // A failed read is reported and the box is left as far as fill got, possibly empty.
            forms::ReportReadFailure(QStringLiteral("Kurier"), error);
        }
        // The old choice is found again by its id, not by its position. A courier deleted
        // meanwhile is not found, and the box keeps whatever choice fill made.
        if (const int wieder = gewaehlt.isValid() ? combo->findData(gewaehlt) : -1; wieder >= 0) {
            combo->setCurrentIndex(wieder);
        }
    });
}

QString GetKurierKurzzeichen(qint32 id)
{
    return TextOf(core::MainConnection.Scalar(
        QStringLiteral("SELECT txt_Kurzzeichen FROM tbl_Verwaltung_Kuriere WHERE lng_ID = ?"), {id}));
}

qint32 GetKurierID(const QString& code)
{
    const QVariant id = core::MainConnection.Scalar(
        QStringLiteral(
            "SELECT lng_ID FROM tbl_Verwaltung_Kuriere WHERE txt_Kurzzeichen = ? COLLATE DE_NOCASE "
            "ORDER BY lng_ID"),
        {code});
    // -1 for no match, as the header promises. When codes collide case-insensitively, the lowest
    // id wins, as in KurierExists.
    return id.isNull() ? -1 : id.toInt();
}

QString GetDefaultKurier()
{
    return TextOf(core::MainConnection.Scalar(
        QStringLiteral("SELECT txt_Kurzzeichen FROM tbl_Verwaltung_Kuriere ORDER BY lng_ID ASC LIMIT 1")));
}

std::optional<Kurier> LoadKurier(qint32 id)
{
    QSqlQuery row = core::MainConnection.Query(
        QStringLiteral("SELECT lng_ID, txt_Kurzzeichen, txt_Bezeichnung, lng_Reihenfolge "
                       "FROM tbl_Verwaltung_Kuriere WHERE lng_ID = ?"),
        {id});
    // No row for the id gives nullopt, as with 0 or -1.
    if (!row.next()) {
        return std::nullopt;
    }
    return Kurier{row.value(0).toInt(), row.value(1).toString(), row.value(2).toString(),
                  row.value(3).toInt()};
}

qint32 SaveKurier(const Kurier& kurier, qint32 id)
{
    db::Recordset row;
    row.Open(kSelectById, core::MainConnection, {id});
    // Eof right after Open means no row has this id, so the fields below go into a fresh row.
    if (row.Eof()) {
        row.AddNew();
    }
    row.SetField(QStringLiteral("txt_Kurzzeichen"), kurier.txt_Kurzzeichen);
    row.SetField(QStringLiteral("txt_Bezeichnung"), kurier.txt_Bezeichnung);
    row.SetField(QStringLiteral("lng_Reihenfolge"), kurier.lng_Reihenfolge);
    row.Update();
    // lng_ID is read only after Update, so a new row yields the number the database assigned
    // rather than id.
    const qint32 key = row.Field(QStringLiteral("lng_ID")).toInt();
    // Listeners such as KurierComboFolgen are told with the stored row's id.
    KuriereGeaendert().Melde(key);
    return key;
}

qint32 KurierKurzzeichenExists(const QString& code, qint32 id)
{
    // No courier has the id -1, so the same statement serves a new courier.
    const QVariant clash = core::MainConnection.Scalar(
        QStringLiteral("SELECT lng_ID FROM tbl_Verwaltung_Kuriere "
                       "WHERE txt_Kurzzeichen = ? COLLATE DE_NOCASE AND lng_ID <> ? ORDER BY lng_ID"),
        {code, id});
    return clash.isNull() ? -1 : clash.toInt();
}

bool KurierHasBuchungen(qint32 id)
{
    // Pre-orders are only queried when no order refers to the courier.
    if (!core::MainConnection
             .Scalar(
                 QStringLiteral("SELECT 1 FROM tbl_Auftragswesen_Bestellungen_Master WHERE lng_KurierID = ?"),
                 {id})
             .isNull()) {
        return true;
    }
    return !core::MainConnection
                .Scalar(QStringLiteral(
                            "SELECT 1 FROM tbl_Auftragswesen_Vorbestellungen_Master WHERE lng_KurierID = ?"),
                        {id})
                .isNull();
}

void DeleteKurier(qint32 id)
{
    core::MainConnection.Execute(QStringLiteral("DELETE FROM tbl_Verwaltung_Kuriere WHERE lng_ID = ?"), {id});
    // Notifies with the id as given, once the DELETE has run.
    KuriereGeaendert().Melde(id);
}

} // namespace masterdata
