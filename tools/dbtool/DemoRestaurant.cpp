/*
 * Fills freshly created business and phone databases with fixed demo data. AddDemoRestaurant takes
 * the data folder lock and calls fill once per file. fill opens the file, begins one write
 * transaction and runs a filler function. Every insert goes through exec, which throws Failure on
 * any error, so a single catch in fill rolls the whole file back. The business filler adds extras,
 * categories, products with their prices and links, couriers, delivery areas and customers; the
 * phone filler writes a generated phone book.
 */
#include "tools/dbtool/DbCreate.h"

#include "tools/dbtool/DbFile.h"

#include "platform/util/DataLock.h"

#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <cmath>
#include <stdexcept>
#include <vector>

namespace dbcreate {
namespace {

// VAT codes of a price: 0 the standard rate, 1 the reduced rate for food and non-alcoholic drinks.
constexpr int kVatStandard = 0;
// Every extra is priced with this code, and so are all products except beer and wine.
constexpr int kVatReduced = 1;
// Yes/no columns that hold True/False.
constexpr int kTrue = -1;
// True is stored as -1 and False as 0 in these columns.
constexpr int kFalse = 0;

// Carries the driver's message together with the failing SQL; thrown only by exec and caught only
// in fill.
struct Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Values are bound by position in the given order. The id of the new row is what the callers use
// as a foreign key; for a DELETE the result is ignored.
QVariant exec(QSqlDatabase& db, const QString& sql, const QVariantList& values = {})
{
    QSqlQuery query(db);
    if (!query.prepare(sql))
        throw Failure((query.lastError().text() + QStringLiteral(": ") + sql).toStdString());
    for (const QVariant& value : values)
        query.addBindValue(value);
    if (!query.exec())
        throw Failure((query.lastError().text() + QStringLiteral(": ") + sql).toStdString());
    return query.lastInsertId();
}

struct Product {
    const char* code;
    const char* name;
    const char* description;
    double price; // price group 1
    int vat;
    // Each entry must be a valid position in kExtras; it is turned into the extra's row id through
    // extraIds.
    std::vector<int> extras; // indices into the extras below
};

struct Category {
    const char* name;
    std::vector<Product> products;
};

struct Extra {
    const char* name;
    double price;
};

// The position of an extra is both the index products refer to and its lng_Reihenfolge, counted
// from 1.
const std::vector<Extra> kExtras = {
    {"Extra Käse", 2.00},
    {"Oliven", 1.50},
    {"Scharf", 0.00},
    {"Knoblauch", 1.00},
    {"Parmesan", 1.50},
    {"Dressing Französisch", 0.50},
    {"Dressing Italienisch", 0.50},
    {"Schlagrahm", 1.50},
};

// Category order is the list order; product order runs on across categories.
const std::vector<Category> kCategories = {
    {"Pizza",
     {{"P1", "Pizza Margherita", "Tomaten, Mozzarella, Oregano", 16.50, kVatReduced, {0, 1, 2, 3}},
      {"P2", "Pizza Prosciutto", "Tomaten, Mozzarella, Schinken", 19.50, kVatReduced, {0, 1, 2, 3}},
      {"P3", "Pizza Funghi", "Tomaten, Mozzarella, frische Champignons", 18.50, kVatReduced, {0, 1, 2, 3}},
      {"P4",
       "Pizza Quattro Stagioni",
       "Schinken, Champignons, Artischocken, Peperoni",
       21.00,
       kVatReduced,
       {0, 1, 2, 3}}}},
    {"Pasta",
     {{"N1", "Spaghetti Bolognese", "Hausgemachte Fleischsauce", 17.50, kVatReduced, {2, 4}},
      {"N2", "Penne all'Arrabbiata", "Scharfe Tomatensauce mit Knoblauch", 16.00, kVatReduced, {2, 3, 4}},
      {"N3", "Lasagne al Forno", "Aus dem Ofen", 19.00, kVatReduced, {4}}}},
    {"Salate",
     {{"S1", "Grüner Salat", "Blattsalate der Saison", 7.50, kVatReduced, {5, 6}},
      {"S2", "Gemischter Salat", "Blattsalate, Tomaten, Gurken, Karotten", 9.00, kVatReduced, {5, 6}}}},
    {"Getränke",
     {{"G1", "Coca-Cola 0.5 l", "", 4.50, kVatReduced, {}},
      {"G2", "Mineralwasser 0.5 l", "", 3.80, kVatReduced, {}},
      {"G3", "Bier 0.5 l", "Lager vom Fass", 5.50, kVatStandard, {}},
      {"G4", "Rotwein Merlot 0.75 l", "Tessiner Merlot", 32.00, kVatStandard, {}}}},
    {"Desserts",
     {{"D1", "Tiramisu", "Hausgemacht", 7.50, kVatReduced, {7}},
      {"D2", "Panna cotta", "Mit Beerensauce", 6.50, kVatReduced, {7}}}},
};

// Ten price groups: group 1 is the list price, every further group 0.50 more.
double priceInGroup(double price, int group)
{
    // Rounded to cents to drop binary fractions. Example: 16.50 in group 10 is 16.50 + 9 × 0.50 =
    // 21.00; the free "Scharf" costs 0.50 in group 2 and 4.50 in group 10.
    return std::round((price + (group - 1) * 0.5) * 100.0) / 100.0;
}

void addProductsAndExtras(QSqlDatabase& db)
{
    // Row ids in kExtras order, so extraIds.at(i) is the id of kExtras[i].
    std::vector<QVariant> extraIds;
    int order = 1;
    for (const Extra& extra : kExtras) {
        const QVariant id =
            exec(db,
                 QStringLiteral("INSERT INTO tbl_Verwaltung_ProdukteExtras (txt_Extra, "
                                "\"txt_Stückelung\", lng_Einheit, lng_Reihenfolge, "
                                "flag_Internet, flag_Status, flag_Updated) "
                                "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                 {QString::fromUtf8(extra.name), QStringLiteral("Stk."), 1, order++, kTrue, kFalse, kTrue});
        extraIds.push_back(id);
        // Ten price rows per extra, all with the reduced VAT code.
        for (int group = 1; group <= 10; ++group)
            exec(db,
                 QStringLiteral("INSERT INTO tbl_Verwaltung_ProdukteExtras_Preise (lng_ExtraID, lng_Gruppe, "
                                "dbl_Preis, lng_MWSt) VALUES (?, ?, ?, ?)"),
                 {id, group, priceInGroup(extra.price, group), kVatReduced});
    }

    int categoryOrder = 1;
    // Not reset per category, so the 15 products are numbered 1 to 15 across all categories.
    int productOrder = 1;
    for (const Category& category : kCategories) {
        // lng_Updated is set to 1 in the SQL itself rather than bound.
        const QVariant categoryId = exec(db,
                                         QStringLiteral("INSERT INTO tbl_Verwaltung_ProdukteKategorien "
                                                        "(txt_ProduktGruppe, lng_Reihenfolge, flag_Internet, "
                                                        "lng_Updated) VALUES (?, ?, ?, 1)"),
                                         {QString::fromUtf8(category.name), categoryOrder++, kTrue});
        for (const Product& product : category.products) {
            // The bound flags give the web price True, web pictures False, status False and
            // updated True; both picture update flags are 0 in the SQL.
            const QVariant productId = exec(
                db,
                QStringLiteral("INSERT INTO tbl_Verwaltung_Produkte (lng_ProduktGruppe, txt_Kurzzeichen, "
                               "txt_Produkt, txt_Beschreibung, \"txt_Stückelung\", lng_Einheit, "
                               "lng_Reihenfolge, flag_InternetPreis, flag_InternetBilder, flag_Status, "
                               "flag_Updated, flag_UpdatedPicSmall, flag_UpdatedPicLarge) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0)"),
                {categoryId, QString::fromUtf8(product.code), QString::fromUtf8(product.name),
                 QString::fromUtf8(product.description), QStringLiteral("Stk."), 1, productOrder++, kTrue,
                 kFalse, kFalse, kTrue});
            // Ten price rows per product at the product's own VAT code, e.g. the Merlot at the
            // standard rate from 32.00 up to 36.50.
            for (int group = 1; group <= 10; ++group)
                exec(db,
                     QStringLiteral("INSERT INTO tbl_Verwaltung_Produkte_Preise (lng_ProduktID, lng_Gruppe, "
                                    "dbl_Preis, lng_MWSt) VALUES (?, ?, ?, ?)"),
                     {productId, group, priceInGroup(product.price, group), product.vat});
            // One link row per listed extra; the Pizza Margherita gets four, the drinks none.
            for (int extra : product.extras)
                exec(db,
                     QStringLiteral("INSERT INTO tbl_Verwaltung_Produkte_Extras (lng_ProduktID, "
                                    "lng_ProduktExtraID) VALUES (?, ?)"),
                     {productId, extraIds.at(static_cast<std::size_t>(extra))});
        }
    }
}

void addCouriers(QSqlDatabase& db)
{
    // The restaurant's own couriers take the place of the one a new database holds, from the first id on.
    exec(db, QStringLiteral("DELETE FROM tbl_Verwaltung_Kuriere"), {});
    // Clearing the table's sqlite_sequence entry as well makes the AUTOINCREMENT ids start again
    // at 1, so the three couriers get ids 1 to 3.
    exec(db, QStringLiteral("DELETE FROM sqlite_sequence WHERE name = 'tbl_Verwaltung_Kuriere'"), {});
    // The short codes are what the delivery areas name as their courier.
    const char* couriers[][2] = {{"AB", "Anna Brunner"}, {"MK", "Marco Keller"}, {"LS", "Luca Schmid"}};
    int order = 1;
    for (const auto& courier : couriers)
        exec(db,
             QStringLiteral("INSERT INTO tbl_Verwaltung_Kuriere (txt_Kurzzeichen, txt_Bezeichnung, "
                            "lng_Reihenfolge) VALUES (?, ?, ?)"),
             {QString::fromUtf8(courier[0]), QString::fromUtf8(courier[1]), order++});
}

// The web shop's delivery areas around the restaurant; Winterthur is listed but not delivered to.
void addDeliveryAreas(QSqlDatabase& db)
{
    struct Area {
        int plz;
        const char* ort;
        double minimum;
        int minutes;
        const char* courier;
        // kTrue for an area that is delivered to, kFalse otherwise.
        int delivered;
    };
    // Postcode, place, minimum order, delivery time in minutes, courier code, delivered; the
    // courier codes match the couriers added before.
    const Area areas[] = {{8001, "Zürich", 20, 30, "AB", kTrue},
                          {8002, "Zürich", 20, 30, "AB", kTrue},
                          {8004, "Zürich", 25, 40, "MK", kTrue},
                          {8008, "Zürich", 25, 45, "MK", kTrue},
                          {8400, "Winterthur", 50, 90, "LS", kFalse}};
    for (const Area& a : areas)
        exec(db,
             QStringLiteral(
                 "INSERT INTO tbl_PLZ_Verzeichnis (txt_Land, lng_PLZ, txt_Ort, dbl_Mindestbestellmenge, "
                 "lng_Lieferzeiten, txt_Kurier, bool_Liefergebiet) VALUES ('CH', ?, ?, ?, ?, ?, ?)"),
             {a.plz, QString::fromUtf8(a.ort), a.minimum, a.minutes, QString::fromUtf8(a.courier),
              a.delivered});
}

// An empty field is stored as empty text, not as NULL.
struct Customer {
    const char* firma;
    const char* name;
    const char* vorname;
    const char* strasse;
    const char* etage;
    const char* plz;
    const char* ort;
    const char* telefon;
    const char* natel;
    const char* email;
    const char* zusatzinfo;
};

const Customer kCustomers[] = {
    {"", "Meier", "Hans", "Seestrasse 12", "2. Stock", "8002", "Zürich", "0442011122", "0791234567",
     "hans.meier@example.ch", "Bitte zweimal läuten"},
    {"", "Müller", "Erika", "Bahnhofstrasse 5", "", "8001", "Zürich", "0442213344", "", "", ""},
    {"Treuhand Keller AG", "Keller", "Urs", "Limmatquai 40", "3. Stock", "8001", "Zürich", "0442515566", "",
     "info@keller-treuhand.example.ch", "Empfang im 3. Stock"},
    {"", "Rossi", "Giulia", "Badenerstrasse 120", "Erdgeschoss", "8004", "Zürich", "", "0787654321", "", ""},
    {"", "Schneider", "Peter", "Forchstrasse 88", "1. Stock", "8008", "Zürich", "0443817788", "", "", ""},
    {"", "Weber", "Claudia", "Winterthurerstrasse 23", "", "8006", "Zürich", "0443629900", "0763332211",
     "c.weber@example.ch", ""},
};

void addCustomers(QSqlDatabase& db)
{
    for (const Customer& c : kCustomers) {
        const QString telefon = QString::fromUtf8(c.telefon);
        const QString natel = QString::fromUtf8(c.natel);
        // The numeric copies that every lookup by a caller's number compares; none for an empty number.
        const QVariant dblTelefon = telefon.isEmpty() ? QVariant() : QVariant(telefon.toDouble());
        const QVariant dblNatel = natel.isEmpty() ? QVariant() : QVariant(natel.toDouble());
        // flag_Zusatzinfo is 1 when there is a note and 0 otherwise.
        const QString zusatz = QString::fromUtf8(c.zusatzinfo);
        exec(db,
             QStringLiteral(
                 "INSERT INTO tbl_Verwaltung_Kunden (txt_Firma, txt_Name, txt_Vorname, txt_Strasse, "
                 "txt_Etage, txt_PLZ, txt_Ort, txt_Telefon, dbl_Telefon, txt_Natel, dbl_Natel, "
                 "txt_EMail, flag_ClientStatus, flag_Newsletter, flag_Zusatzinfo, txt_Zusatzinfo) "
                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0, ?, ?)"),
             {QString::fromUtf8(c.firma), QString::fromUtf8(c.name), QString::fromUtf8(c.vorname),
              QString::fromUtf8(c.strasse), QString::fromUtf8(c.etage), QString::fromUtf8(c.plz),
              QString::fromUtf8(c.ort), telefon, dblTelefon, natel, dblNatel, QString::fromUtf8(c.email),
              zusatz.isEmpty() ? 0 : 1, zusatz});
    }
}

// A phone book of a few dozen entries in and around Zürich, built from fixed lists so every run
// gives the same book.
void addPhoneBook(QSqlDatabase& db)
{
    // One entry per name, 24 in all.
    const char* names[] = {"Ammann",   "Baumann",  "Brunner", "Frei",    "Gerber", "Graf",
                           "Huber",    "Kaufmann", "Koch",    "Lehmann", "Marti",  "Moser",
                           "Schmid",   "Steiner",  "Suter",   "Vogel",   "Wyss",   "Zürcher",
                           "Bachmann", "Fischer",  "Hofmann", "Keller",  "Meyer",  "Widmer"};
    const char* vornamen[] = {"Anna", "Beat", "Claudia", "Daniel", "Eva", "Felix", "Gabriela", "Hans"};
    const char* strassen[] = {"Seestrasse", "Dorfstrasse", "Hauptstrasse",
                              "Kirchgasse", "Bergstrasse", "Rosenweg"};
    struct Place {
        const char* plz;
        const char* ort;
        const char* kanton;
    };
    const Place places[] = {{"8001", "Zürich", "ZH"},    {"8004", "Zürich", "ZH"},
                            {"8032", "Zürich", "ZH"},    {"8600", "Dübendorf", "ZH"},
                            {"8952", "Schlieren", "ZH"}, {"8134", "Adliswil", "ZH"}};
    // Only the names set the count; the other lists repeat through the modulo, e.g. entry 8 again
    // takes the first first name.
    const int count = static_cast<int>(std::size(names));
    for (int i = 0; i < count; ++i) {
        const Place& place = places[i % std::size(places)];
        const QString name = QString::fromUtf8(names[i]);
        const QString vorname = QString::fromUtf8(vornamen[i % std::size(vornamen)]);
        // Five digits, zero-padded: entry 0 gets 0443010000, entry 23 gets 10000 + 23 × 137 =
        // 13151, so 0443013151.
        const QString telefon = QStringLiteral("04430%1").arg(10000 + i * 137, 5, 10, QLatin1Char('0'));
        // Only every third entry has a mobile number, eight in all; entry 3 gets 20000 + 3 × 71 =
        // 20213, so 0791120213.
        const QString natel =
            i % 3 == 0 ? QStringLiteral("07911%1").arg(20000 + i * 71, 5, 10, QLatin1Char('0')) : QString();
        const QString email = i % 2 == 0
                                  ? QStringLiteral("%1.%2@example.ch").arg(vorname.toLower(), name.toLower())
                                  : QString();
        exec(db,
             QStringLiteral(
                 "INSERT INTO tbl_PhoneBook (txt_Name, txt_Vorname, txt_Strasse, txt_PLZ, txt_Ort, "
                 "txt_Kanton, txt_Telefon, txt_Natel, txt_EMail) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
             {name, vorname,
              QStringLiteral("%1 %2").arg(QString::fromUtf8(strassen[i % std::size(strassen)])).arg(i + 1),
              QString::fromUtf8(place.plz), QString::fromUtf8(place.ort), QString::fromUtf8(place.kanton),
              telefon, natel, email});
    }
    // The phone book's single version row, id 1 at version 1.
    exec(db, QStringLiteral("INSERT INTO tbl_PhoneBookVersion (ID, lng_PhoneBookVersion) VALUES (?, ?)"),
         {1, 1});
}

bool fill(const QString& path, void (*filler)(QSqlDatabase&), QString* error)
{
    // Checked first because opening a DbFile would otherwise create an empty file.
    if (!QFile::exists(path)) {
        if (error)
            *error = QStringLiteral("%1 does not exist; create the databases first").arg(path);
        return false;
    }
    DbFile file(path);
    if (!file.isOpen()) {
        if (error)
            *error = QStringLiteral("cannot open %1: %2").arg(path, file.lastError());
        return false;
    }
    QSqlDatabase& db = file.database();
    // A write transaction takes the write lock at once, so a busy file is waited for (the busy time-out).
    if (!QSqlQuery(db).exec(QStringLiteral("BEGIN IMMEDIATE"))) {
        if (error)
            *error = QStringLiteral("cannot begin a transaction on %1").arg(path);
        return false;
    }
    try {
        filler(db);
    } catch (const Failure& failure) {
        // Undoes every insert the filler made before the throw.
        db.rollback();
        if (error)
            *error = QStringLiteral("%1: %2").arg(path, QString::fromStdString(failure.what()));
        return false;
    }
    // A failed commit leaves the file without demo data, since nothing is committed before.
    if (!db.commit()) {
        if (error)
            *error = QStringLiteral("cannot commit the demo data of %1").arg(path);
        return false;
    }
    return true;
}

void fillBusiness(QSqlDatabase& db)
{
    // Each step throws on failure, so the later steps do not run.
    addProductsAndExtras(db);
    addCouriers(db);
    addDeliveryAreas(db);
    addCustomers(db);
}

} // namespace

bool AddDemoRestaurant(const QString& programFolder, QString* error)
{
    const QDir data(QDir(programFolder).filePath(QStringLiteral("Data")));
    util::DataLock lock;
    // Short-circuits: no filling without the lock, and the phone book only after the business data
    // are committed; a failure in the phone book leaves the business data in place.
    return TakeDataFolder(lock, data.path(), error) &&
           fill(data.filePath(QStringLiteral("DBTellaro.db")), fillBusiness, error) &&
           fill(data.filePath(QStringLiteral("DBTellaroPhone.db")), addPhoneBook, error);
}

} // namespace dbcreate
