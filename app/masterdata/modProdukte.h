#pragma once

#include "app/masterdata/PreisGruppen.h"
#include "app/masterdata/StammdatenSignal.h"
#include "app/masterdata/Verwendung.h"

#include <QList>
#include <QString>
#include <QtGlobal>

#include <optional>

class QImage;
class QLabel;

// The products (tbl_Verwaltung_Produkte) with their ten prices (tbl_Verwaltung_Produkte_Preise), their
// links to the extras that may be ordered with them (tbl_Verwaltung_Produkte_Extras) and their two web-shop
// pictures; the short-code check, the delete guard and delete, and the two lookups of order taking and
// the web-order import. Every procedure works on MainConnection with bound values and leaves the shared
// recordsets alone.
//
// Pictures live under the program folder: the product window stages a chosen picture in
// Internet/Pictures_Temp/ as "SMALL_ProduktBild.<ext>" or "LARGE_ProduktBild.<ext>"; a save copies it to
// Internet/Pictures_Small/ or Internet/Pictures_Large/ as "<lng_ID>.<ext>" and stores that name.
namespace masterdata {

enum class BildGroesse { Klein, Gross };

// Products, their prices and their extra links changed (SaveProdukt, DeleteProdukt); id: the product.
StammdatenSignal& ProdukteGeaendert();

// The folders of the pictures, under the program folder.
QString ProduktBilderTempOrdner();                // Internet/Pictures_Temp
QString ProduktBilderOrdner(BildGroesse groesse); // Internet/Pictures_Small, Internet/Pictures_Large

// What the editing did to one picture since the product was loaded.
struct BildAenderung {
    enum class Art {
        Keine,    // untouched: the stored name and the upload marker stay as they are
        Gewaehlt, // a picture was chosen: stagingName names it in the staging folder
        Entfernt, // the picture was removed
    };
    Art art = Art::Keine;
    QString stagingName; // "SMALL_ProduktBild.gif"; the part after the last "." is the extension

    static BildAenderung Gewaehlt(const QString& stagingName) { return {Art::Gewaehlt, stagingName}; }
    static BildAenderung Entfernt() { return {Art::Entfernt, QString()}; }
};

struct Produkt {
    qint32 lng_ID = -1;
    qint32 lng_ProduktGruppe = 0; // the category's lng_ID
    QString txt_Kurzzeichen;      // unique within its category, without regard to case
    QString txt_Produkt;
    QString txt_Beschreibung;
    QString txt_Stueckelung; // "Stk.", "Paar", "Dose", "Pack" or any text
    int lng_Einheit = 1;
    int lng_Reihenfolge = 1;
    bool flag_InternetPreis = true; // published in the web shop at the price of group 1
    bool flag_InternetBilder = false;
    bool flag_Status = false; // true = inactive
    PreiseJeGruppe Preise{};
    QList<qint32> Extras; // ids of the linked extras

    // As loaded; a save derives them from the picture changes it is given.
    QString txt_BildKlein; // file name in the small picture folder, "" when there is none
    QString txt_BildGross;
    bool flag_UpdatedPicSmall = false; // the picture waits for the web-shop upload
    bool flag_UpdatedPicLarge = false;
};

// The product with its prices (groups in lng_Gruppe order) and all its extra links; nullopt when there
// is none. The window shows only links to extras in its list of active extras.
std::optional<Produkt> LoadProdukt(qint32 id);

// Writes the product into the row with lng_ID = id, or into a new row when no row has that id (-1 never
// has one), with its ten prices, its extra links (rewritten as a whole: one per listed extra that is
// active, so inactive or missing extras lose their link) and its pictures, all in one transaction.
// flag_Updated becomes yes. A chosen picture is stored as "<lng_ID>.<ext>" and copied from the staging
// folder; a removed one stores no file name and its file is deleted once the save has landed; either
// marks the picture for upload. An untouched picture keeps its name and upload marker.
// Returns the row's lng_ID. Any failure (also a missing staging file) rolls everything back, leaves no
// copied picture behind, is reported to the user and gives nullopt.
std::optional<qint32> SaveProdukt(const Produkt& produkt, qint32 id, const BildAenderung& bildKlein = {},
                                  const BildAenderung& bildGross = {});

// Deletes the product and its price rows in one transaction (the product window's delete, after
// ProduktHasBuchungen). A failure rolls back, is reported and gives false.
bool DeleteProdukt(qint32 id);

// The lng_ID of another product of that category with this short code (the product with lng_ID = id
// left out), -1 when none. Two categories may use the same code.
qint32 ProduktKurzzeichenExists(const QString& kurzzeichen, qint32 id, qint32 kategorie);

// True when an extra link, an order line or a pre-order line refers to the product.
bool ProduktHasBuchungen(qint32 id);
// What refers to the product: an order or pre-order line (Gebucht) before an extra link (Verknuepft).
Verwendung ProduktVerwendung(qint32 id);

// Shows the stored pictures (file names as in txt_BildKlein / txt_BildGross) in the two displays; a
// picture that cannot be loaded leaves its display empty, without a message.
void ShowProduktBilder(QLabel* imgDisplayBildKlein, const QString& bildKlein, QLabel* imgDisplayBildGross,
                       const QString& bildGross);
// Shows a picture in a display: fitted into a display of a designed (largest) size with its aspect ratio
// kept, as it is in a display without one.
void ShowProduktBild(QLabel* display, const QImage& picture);

// The product's short code, "" for an unknown id.
QString GetProduktKurzzeichen(qint32 id);

// The product's name, "" for an unknown id.
QString GetProduktBezeichnung(qint32 id);

} // namespace masterdata
