/*
 * Reads and stores products of tbl_Verwaltung_Produkte together with their prices, extra links and
 * a small and a large picture kept in program folders. SaveProdukt writes the row, prices and
 * links in one transaction. Each chosen picture is staged as a hidden ".name.neu" copy next to its
 * target. Only after the commit are the copies renamed into place and the replaced files removed;
 * if the save fails, the copies are deleted. Each successful save or delete reports the product
 * key through ProdukteGeaendert.
 */
#include "app/masterdata/modProdukte.h"

#include "app/core/modMDI.h"
#include "app/masterdata/StoreFailure.h"
#include "app/masterdata/modProdukteExtras.h"
#include "platform/db/Recordset.h"
#include "platform/util/ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QSqlQuery>
#include <QVariant>

#include <stdexcept>
#include <vector>

namespace masterdata {

namespace {

// A picture copied next to its final place while the save runs; it takes its final name only once
// the transaction has landed, so a failed save leaves the stored picture as it was.
struct PendingPicture {
    // The staged file written during the save.
    QString copy;
    // The picture's final path, which the copy is renamed to after the commit.
    QString target;
};

QString Extension(const QString& stagingName)
{
    // "foto.jpg" gives "jpg"; a name without a dot comes back whole, so "foto" makes the picture
    // name "12.foto" for key 12.
    const qsizetype dot = stagingName.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? stagingName : stagingName.mid(dot + 1);
}

bool HasRow(const QString& sql, qint32 id)
{
    // SELECT 1 yields a value when a row matches, so a null scalar is read as no matching row.
    return !core::MainConnection.Scalar(sql, {id}).isNull();
}

QString TextOf(const QVariant& value)
{
    // NULL becomes "", so "no picture" compares as an empty name.
    return value.isNull() ? QString() : value.toString();
}

// Sets the picture columns of the product row for one picture change; returns the file to retire
// once the save has landed ("" for none).
QString ApplyPictureChange(db::Recordset& row, const BildAenderung& change, qint32 key,
                           const char* nameColumn, const QString& storedName,
                           std::vector<PendingPicture>& pending, BildGroesse groesse)
{
    const QString column = QLatin1String(nameColumn);
    if (change.art == BildAenderung::Art::Gewaehlt) {
        // Key 12 and staging name "a.png" give "12.png".
        const QString name = QString::number(key) + QLatin1Char('.') + Extension(change.stagingName);
        row.SetField(column, name);
        const QString source = QDir(ProduktBilderTempOrdner()).filePath(change.stagingName);
        const QString target = QDir(ProduktBilderOrdner(groesse)).filePath(name);
        const QString copy =
            QDir(ProduktBilderOrdner(groesse)).filePath(QStringLiteral(".") + name + QStringLiteral(".neu"));
        // A leftover copy from an earlier failed save is removed, because QFile::copy does not
        // overwrite an existing file.
        QFile::remove(copy);
        // The throw reaches SaveProdukt's catch, which skips the commit, so the column set above
        // is never stored.
        if (change.stagingName.isEmpty() || !QFile::copy(source, copy)) {
            throw std::runtime_error(
                QStringLiteral("Das Bild \"%1\" konnte nicht kopiert werden.").arg(source).toStdString());
        }
        pending.push_back({copy, target});
        // A picture of another type has another name; the old file goes, as a removed picture's does.
        return storedName.isEmpty() || storedName == name
                   ? QString()
                   : QDir(ProduktBilderOrdner(groesse)).filePath(storedName);
    }
    if (change.art == BildAenderung::Art::Entfernt) {
        // A removed picture clears the column and retires the stored file.
        row.SetField(column, QVariant());
        return storedName.isEmpty() ? QString() : QDir(ProduktBilderOrdner(groesse)).filePath(storedName);
    }
    // Art::Keine leaves the column and the files alone.
    return QString();
}

void WriteLinks(qint32 key, const QList<qint32>& extras)
{
    // The links are rewritten as a whole: first every link of the product is deleted, then they
    // are inserted again.
    core::MainConnection.Execute(
        QStringLiteral("DELETE FROM tbl_Verwaltung_Produkte_Extras WHERE lng_ProduktID = ?"), {key});
    QList<qint32> linked;
    for (const qint32 extra : extras) {
        // Duplicates and inactive extras are skipped, so [3, 5, 3] stores 3 and 5, in that order.
        if (linked.contains(extra) || IsProduktExtraInaktiv(extra)) {
            continue;
        }
        core::MainConnection.Execute(QStringLiteral("INSERT INTO tbl_Verwaltung_Produkte_Extras "
                                                    "(lng_ProduktID, lng_ProduktExtraID) VALUES (?, ?)"),
                                     {key, extra});
        linked << extra;
    }
}

} // namespace

StammdatenSignal& ProdukteGeaendert()
{
    // A function-local static, created on first use and shared by every caller.
    static StammdatenSignal signal;
    return signal;
}

QString ProduktBilderTempOrdner()
{
    return util::ProgramPath(QStringLiteral("Internet/Pictures_Temp"));
}

QString ProduktBilderOrdner(BildGroesse groesse)
{
    return util::ProgramPath(groesse == BildGroesse::Klein ? QStringLiteral("Internet/Pictures_Small")
                                                           : QStringLiteral("Internet/Pictures_Large"));
}

std::optional<Produkt> LoadProdukt(qint32 id)
{
    QSqlQuery row = core::MainConnection.Query(
        QStringLiteral(
            "SELECT lng_ID, lng_ProduktGruppe, txt_Kurzzeichen, txt_Produkt, txt_Beschreibung, "
            "\"txt_Stückelung\", lng_Einheit, lng_Reihenfolge, flag_InternetPreis, flag_InternetBilder, "
            "flag_Status, txt_BildKlein, txt_BildGross, flag_UpdatedPicSmall, flag_UpdatedPicLarge "
            "FROM tbl_Verwaltung_Produkte WHERE lng_ID = ?"),
        {id});
    // No row with this id gives nullopt.
    if (!row.next()) {
        return std::nullopt;
    }
    Produkt produkt;
    produkt.lng_ID = row.value(0).toInt();
    produkt.lng_ProduktGruppe = row.value(1).toInt();
    produkt.txt_Kurzzeichen = row.value(2).toString();
    produkt.txt_Produkt = row.value(3).toString();
    produkt.txt_Beschreibung = row.value(4).toString();
    produkt.txt_Stueckelung = row.value(5).toString();
    produkt.lng_Einheit = row.value(6).toInt();
    produkt.lng_Reihenfolge = row.value(7).toInt();
    // Any nonzero value reads as true, so both the -1 and the 1 that SaveProdukt writes are true.
    produkt.flag_InternetPreis = row.value(8).toInt() != 0;
    produkt.flag_InternetBilder = row.value(9).toInt() != 0;
    produkt.flag_Status = row.value(10).toInt() != 0;
    produkt.txt_BildKlein = TextOf(row.value(11));
    produkt.txt_BildGross = TextOf(row.value(12));
    produkt.flag_UpdatedPicSmall = row.value(13).toInt() != 0;
    produkt.flag_UpdatedPicLarge = row.value(14).toInt() != 0;
    // The query is released before the queries for prices and links run.
    row.finish();

    produkt.Preise = ReadPreise(kProduktPreise, produkt.lng_ID);
    QSqlQuery links = core::MainConnection.Query(
        QStringLiteral(
            "SELECT lng_ProduktExtraID FROM tbl_Verwaltung_Produkte_Extras WHERE lng_ProduktID = ? "
            "ORDER BY lng_ID"),
        {produkt.lng_ID});
    while (links.next()) {
        produkt.Extras << links.value(0).toInt();
    }
    return produkt;
}

std::optional<qint32> SaveProdukt(const Produkt& produkt, qint32 id, const BildAenderung& bildKlein,
                                  const BildAenderung& bildGross)
{
    // These live outside the try, so both the catch and the code after the commit can reach them.
    std::vector<PendingPicture> pending;
    QStringList retire;
    qint32 key = -1;
    try {
        db::Transaction transaction(core::MainConnection);
        db::Recordset row;
        row.Open(QStringLiteral("SELECT * FROM tbl_Verwaltung_Produkte WHERE lng_ID = ?"),
                 core::MainConnection, {id});
        QString storedKlein;
        QString storedGross;
        // A new row has no stored picture names, so nothing can be retired.
        if (row.Eof()) {
            row.AddNew();
        } else {
            storedKlein = TextOf(row.Field(QStringLiteral("txt_BildKlein")));
            storedGross = TextOf(row.Field(QStringLiteral("txt_BildGross")));
        }
        row.SetField(QStringLiteral("lng_ProduktGruppe"), produkt.lng_ProduktGruppe);
        row.SetField(QStringLiteral("txt_Kurzzeichen"), produkt.txt_Kurzzeichen);
        row.SetField(QStringLiteral("txt_Produkt"), produkt.txt_Produkt);
        row.SetField(QStringLiteral("txt_Beschreibung"), produkt.txt_Beschreibung);
        row.SetField(QStringLiteral("txt_Stückelung"), produkt.txt_Stueckelung);
        row.SetField(QStringLiteral("lng_Einheit"), produkt.lng_Einheit);
        // True is stored as -1 and false as 0.
        row.SetField(QStringLiteral("flag_InternetPreis"), produkt.flag_InternetPreis ? -1 : 0);
        row.SetField(QStringLiteral("flag_Status"), produkt.flag_Status ? -1 : 0);
        row.SetField(QStringLiteral("lng_Reihenfolge"), produkt.lng_Reihenfolge);
        row.SetField(QStringLiteral("flag_Updated"), -1);
        // The upload marker is raised by a chosen or removed picture and lowered only by the upload.
        if (bildKlein.art != BildAenderung::Art::Keine) {
            row.SetField(QStringLiteral("flag_UpdatedPicSmall"), 1);
        }
        if (bildGross.art != BildAenderung::Art::Keine) {
            row.SetField(QStringLiteral("flag_UpdatedPicLarge"), 1);
        }
        row.SetField(QStringLiteral("flag_InternetBilder"), produkt.flag_InternetBilder ? -1 : 0);
        // This first Update gives a new row its lng_ID, which the picture names need.
        row.Update();
        key = row.Field(QStringLiteral("lng_ID")).toInt();

        // The picture names carry the key, which a new row has only now.
        const QString retireKlein = ApplyPictureChange(row, bildKlein, key, "txt_BildKlein", storedKlein,
                                                       pending, BildGroesse::Klein);
        const QString retireGross = ApplyPictureChange(row, bildGross, key, "txt_BildGross", storedGross,
                                                       pending, BildGroesse::Gross);
        // This second Update writes the picture names set by ApplyPictureChange.
        row.Update();
        row.Close();
        // Files to retire are only collected here; they are deleted after the commit, so a failed
        // save keeps them.
        for (const QString& file : {retireKlein, retireGross}) {
            if (!file.isEmpty()) {
                retire << file;
            }
        }

        WritePreise(kProduktPreise, key, produkt.Preise);
        WriteLinks(key, produkt.Extras);
        // Commit comes last, so any throw above leaves it out.
        transaction.Commit();
    } catch (const std::runtime_error& error) {
        // Only the staged copies are removed; the targets were never touched, so the stored
        // pictures stay as they were.
        for (const PendingPicture& picture : pending) {
            QFile::remove(picture.copy);
        }
        ReportStoreFailure(QStringLiteral("Speichern Produkt"),
                           QStringLiteral("Das Produkt konnte nicht gespeichert werden."),
                           QString::fromUtf8(error.what()));
        return std::nullopt;
    }

    // The target is removed first because QFile::rename does not replace an existing file.
    for (const PendingPicture& picture : pending) {
        QFile::remove(picture.target);
        if (!QFile::rename(picture.copy, picture.target)) {
            QFile::remove(picture.copy);
            // The product is already committed, so a failed rename is reported and the loop goes
            // on with the next picture.
            ReportStoreFailure(
                QStringLiteral("Speichern Produkt"),
                QStringLiteral("Das Produkt wurde gespeichert, sein Bild konnte aber nicht abgelegt werden."),
                picture.target);
        }
    }
    // A retired name always differs from the new name, so this never removes a picture that was
    // just placed.
    for (const QString& file : retire) {
        QFile::remove(file);
    }
    ProdukteGeaendert().Melde(key);
    return key;
}

bool DeleteProdukt(qint32 id)
{
    try {
        db::Transaction transaction(core::MainConnection);
        core::MainConnection.Execute(QStringLiteral("DELETE FROM tbl_Verwaltung_Produkte WHERE lng_ID = ?"),
                                     {id});
        core::MainConnection.Execute(
            QStringLiteral("DELETE FROM tbl_Verwaltung_Produkte_Preise WHERE lng_ProduktID = ?"), {id});
        transaction.Commit();
        // The change is reported only after the commit has succeeded.
        ProdukteGeaendert().Melde(id);
        return true;
    } catch (const db::Error& error) {
        ReportStoreFailure(QStringLiteral("Löschen Produkt"),
                           QStringLiteral("Das Produkt konnte nicht gelöscht werden."), error.text());
        return false;
    }
}

qint32 ProduktKurzzeichenExists(const QString& kurzzeichen, qint32 id, qint32 kategorie)
{
    // The match ignores case under DE_NOCASE, leaves out the product's own id and looks only
    // within group kategorie; the lowest clashing id is returned, or -1 when there is none.
    const QVariant clash = core::MainConnection.Scalar(
        QStringLiteral(
            "SELECT lng_ID FROM tbl_Verwaltung_Produkte WHERE txt_Kurzzeichen = ? COLLATE DE_NOCASE "
            "AND lng_ID <> ? AND lng_ProduktGruppe = ? ORDER BY lng_ID"),
        {kurzzeichen, id, kategorie});
    return clash.isNull() ? -1 : clash.toInt();
}

bool ProduktHasBuchungen(qint32 id)
{
    // A product linked to extras also counts as having bookings here.
    return ProduktVerwendung(id) != Verwendung::Frei;
}

Verwendung ProduktVerwendung(qint32 id)
{
    // Bookings in orders or pre-orders are checked first, so such a product is Gebucht even if it
    // is also linked to extras.
    if (HasRow(QStringLiteral("SELECT 1 FROM tbl_Auftragswesen_Bestellungen_Details WHERE lng_ProduktID = ?"),
               id) ||
        HasRow(
            QStringLiteral("SELECT 1 FROM tbl_Auftragswesen_Vorbestellungen_Details WHERE lng_ProduktID = ?"),
            id)) {
        return Verwendung::Gebucht;
    }
    if (HasRow(QStringLiteral("SELECT 1 FROM tbl_Verwaltung_Produkte_Extras WHERE lng_ProduktID = ?"), id)) {
        return Verwendung::Verknuepft;
    }
    return Verwendung::Frei;
}

void ShowProduktBilder(QLabel* imgDisplayBildKlein, const QString& bildKlein, QLabel* imgDisplayBildGross,
                       const QString& bildGross)
{
    const auto show = [](QLabel* display, BildGroesse groesse, const QString& name) {
        // A missing label is skipped, so the caller may pass only one of the two.
        if (!display) {
            return;
        }
        QImage picture;
        // An empty name or a file that does not load clears the display.
        if (!name.isEmpty() && picture.load(QDir(ProduktBilderOrdner(groesse)).filePath(name))) {
            ShowProduktBild(display, picture);
        } else {
            display->clear();
        }
    };
    show(imgDisplayBildKlein, BildGroesse::Klein, bildKlein);
    show(imgDisplayBildGross, BildGroesse::Gross, bildGross);
}

void ShowProduktBild(QLabel* display, const QImage& picture)
{
    // A display of a designed size takes the picture as large as its proportions allow; a display
    // without an upper size shows it as it is.
    const int frame = display->frameWidth();
    // The box is the maximum size minus the frame on both sides: 200x150 with a frame of 1 gives
    // 198x148.
    const QSize box = display->maximumSize() - QSize(2 * frame, 2 * frame);
    display->setAlignment(Qt::AlignCenter);
    // QWIDGETSIZE_MAX means no upper size was set; an empty box also leaves the picture unscaled.
    if (display->maximumWidth() >= QWIDGETSIZE_MAX || display->maximumHeight() >= QWIDGETSIZE_MAX ||
        box.isEmpty()) {
        display->setPixmap(QPixmap::fromImage(picture));
        return;
    }
    // The aspect ratio is kept: 400x200 in a 198x148 box becomes 198x99.
    display->setPixmap(
        QPixmap::fromImage(picture.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

QString GetProduktKurzzeichen(qint32 id)
{
    // A missing product or a NULL code gives "".
    return TextOf(core::MainConnection.Scalar(
        QStringLiteral("SELECT txt_Kurzzeichen FROM tbl_Verwaltung_Produkte WHERE lng_ID = ?"), {id}));
}

QString GetProduktBezeichnung(qint32 id)
{
    return TextOf(core::MainConnection.Scalar(
        QStringLiteral("SELECT txt_Produkt FROM tbl_Verwaltung_Produkte WHERE lng_ID = ?"), {id}));
}

} // namespace masterdata
