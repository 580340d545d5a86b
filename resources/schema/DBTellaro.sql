-- The business database (Data/DBTellaro.db).
-- Column prefixes give the type: lng_ whole number, txt_ text, dbl_ floating-point number,
-- flag_/bool_ yes/no, date_ date as an OLE day number (days since 30 December 1899, time as the
-- fraction), time_ time of day as text "HH:MM". Yes/no columns keep the values each table is
-- designed with (1/0, or -1/0 where a column holds True/False); readers treat any non-zero value as yes.
-- No collation is declared: statements that compare text without regard to case say COLLATE DE_NOCASE.

-- Master data ---------------------------------------------------------------------------------------

CREATE TABLE tbl_Verwaltung_Kunden (
    lng_ID INTEGER PRIMARY KEY AUTOINCREMENT,
    txt_Firma TEXT,
    txt_Name TEXT,
    txt_Vorname TEXT,
    txt_Strasse TEXT,
    txt_Etage TEXT,
    txt_PLZ TEXT,
    txt_Ort TEXT,
    txt_Telefon TEXT,
    -- Numeric copies of the two numbers: every lookup by a caller's number compares these. No default,
    -- so a customer saved without a number is never found by one.
    dbl_Telefon REAL,
    txt_Natel TEXT,
    dbl_Natel REAL,
    txt_EMail TEXT,
    date_Erfasst REAL,
    flag_ClientStatus INTEGER NOT NULL DEFAULT 0, -- 1/0
    flag_Newsletter INTEGER NOT NULL DEFAULT 0,   -- 1/0
    flag_Zusatzinfo INTEGER NOT NULL DEFAULT 0,   -- 1/0
    txt_Zusatzinfo TEXT
);
CREATE INDEX idx_Kunden_Telefon ON tbl_Verwaltung_Kunden (dbl_Telefon);
CREATE INDEX idx_Kunden_Natel ON tbl_Verwaltung_Kunden (dbl_Natel);

CREATE TABLE tbl_Verwaltung_Kuriere (
    lng_ID INTEGER PRIMARY KEY AUTOINCREMENT,
    txt_Kurzzeichen TEXT,
    txt_Bezeichnung TEXT,
    lng_Reihenfolge INTEGER NOT NULL DEFAULT 0
);

CREATE TABLE tbl_Verwaltung_ProdukteKategorien (
    lng_ID INTEGER PRIMARY KEY AUTOINCREMENT,
    txt_ProduktGruppe TEXT,
    lng_Reihenfolge INTEGER NOT NULL DEFAULT 0,
    flag_Internet INTEGER NOT NULL DEFAULT 0, -- -1/0
    lng_Updated INTEGER NOT NULL DEFAULT 0
);

CREATE TABLE tbl_Verwaltung_Produkte (
    lng_ID INTEGER PRIMARY KEY AUTOINCREMENT,
    lng_ProduktGruppe INTEGER NOT NULL DEFAULT 0,
    txt_Kurzzeichen TEXT,
    txt_Produkt TEXT,
    txt_Beschreibung TEXT,
    "txt_Stückelung" TEXT,
    lng_Einheit INTEGER NOT NULL DEFAULT 1,
    lng_Reihenfolge INTEGER NOT NULL DEFAULT 0,
    flag_InternetPreis INTEGER NOT NULL DEFAULT 0,   -- -1/0
    flag_InternetBilder INTEGER NOT NULL DEFAULT 0,  -- -1/0
    flag_Status INTEGER NOT NULL DEFAULT 0,          -- -1/0, yes = inactive
    flag_Updated INTEGER NOT NULL DEFAULT 0,
    txt_BildKlein TEXT,
    txt_BildGross TEXT,
    flag_UpdatedPicSmall INTEGER NOT NULL DEFAULT 0, -- 1/0, compared with 1 by the upload
    flag_UpdatedPicLarge INTEGER NOT NULL DEFAULT 0  -- 1/0
);
CREATE INDEX idx_Produkte_Gruppe ON tbl_Verwaltung_Produkte (lng_ProduktGruppe);

-- Ten rows per product, one per price group 1 to 10. The key lets a save overwrite a row in place.
CREATE TABLE tbl_Verwaltung_Produkte_Preise (
    lng_ID INTEGER PRIMARY KEY AUTOINCREMENT,
    lng_ProduktID INTEGER NOT NULL,
    lng_Gruppe INTEGER NOT NULL,
    dbl_Preis REAL NOT NULL DEFAULT 0,
    lng_MWSt INTEGER NOT NULL DEFAULT 0 -- VAT code 0, 1 or 2
);
CREATE INDEX idx_Produkte_Preise_Produkt ON tbl_Verwaltung_Produkte_Preise (lng_ProduktID, lng_Gruppe);

CREATE TABLE tbl_Verwaltung_ProdukteExtras (
    lng_ID INTEGER PRIMARY KEY AUTOINCREMENT,
    txt_Extra TEXT,
    "txt_Stückelung" TEXT,
    lng_Einheit INTEGER NOT NULL DEFAULT 1,
    lng_Reihenfolge INTEGER NOT NULL DEFAULT 0,
    flag_Internet INTEGER NOT NULL DEFAULT 0, -- -1/0
    flag_Status INTEGER NOT NULL DEFAULT 0,   -- -1/0, yes = inactive
    flag_Updated INTEGER NOT NULL DEFAULT 0   -- -1/0
);

-- Ten rows per extra, one per price group 1 to 10.
CREATE TABLE tbl_Verwaltung_ProdukteExtras_Preise (
    lng_ID INTEGER PRIMARY KEY AUTOINCREMENT,
    lng_ExtraID INTEGER NOT NULL,
    lng_Gruppe INTEGER NOT NULL,
    dbl_Preis REAL NOT NULL DEFAULT 0,
    lng_MWSt INTEGER NOT NULL DEFAULT 0 -- VAT code 0, 1 or 2
);
CREATE INDEX idx_ProdukteExtras_Preise_Extra ON tbl_Verwaltung_ProdukteExtras_Preise (lng_ExtraID, lng_Gruppe);

-- Which extras may be ordered with which product; the shop export carries lng_ID as the link's ID.
CREATE TABLE tbl_Verwaltung_Produkte_Extras (
    lng_ID INTEGER PRIMARY KEY AUTOINCREMENT,
    lng_ProduktID INTEGER NOT NULL,
    lng_ProduktExtraID INTEGER NOT NULL
);
CREATE INDEX idx_Produkte_Extras_Produkt ON tbl_Verwaltung_Produkte_Extras (lng_ProduktID);
CREATE INDEX idx_Produkte_Extras_Extra ON tbl_Verwaltung_Produkte_Extras (lng_ProduktExtraID);

-- One row per incoming call.
CREATE TABLE tbl_Verwaltung_AnruferListe (
    lng_ID INTEGER PRIMARY KEY AUTOINCREMENT,
    txt_Telefon TEXT,
    txt_Zeit TEXT,  -- "HH:MM:SS"
    txt_Datum TEXT, -- "DD/MM/YYYY"
    lng_Datum REAL, -- date and time of the call as an OLE day number
    flag_Kunde INTEGER NOT NULL DEFAULT 0 -- 1/0, 1 once taken into order entry
);
-- The list shows the newest calls first; taking a caller marks every call from the number.
CREATE INDEX idx_AnruferListe_Datum ON tbl_Verwaltung_AnruferListe (lng_Datum);
CREATE INDEX idx_AnruferListe_Telefon ON tbl_Verwaltung_AnruferListe (txt_Telefon);

-- Orders --------------------------------------------------------------------------------------------

-- One row per order, keyed by its order number; a cancelled order keeps its row with customer and
-- courier -1, terms "gelöscht" and zero sums.
CREATE TABLE tbl_Auftragswesen_Bestellungen_Master (
    lng_TrxNr INTEGER PRIMARY KEY,
    lng_KundenID INTEGER NOT NULL DEFAULT -1,
    lng_KurierID INTEGER NOT NULL DEFAULT -1,
    lng_BestellDatum INTEGER,
    date_BestellDatum REAL,
    time_BestellZeit TEXT,
    dbl_BestellDatumNow REAL,
    time_Lieferzeit TEXT,
    txt_Konditionen TEXT,
    lng_LieferDatum INTEGER,
    txt_LieferDatum TEXT, -- "DD/MM/YYYY"
    dbl_SummeOhneMWSt REAL NOT NULL DEFAULT 0,
    dbl_MWStBetrag REAL NOT NULL DEFAULT 0,
    dbl_TotalMitMWSt REAL NOT NULL DEFAULT 0
);
CREATE INDEX idx_Bestellungen_BestellDatum ON tbl_Auftragswesen_Bestellungen_Master (lng_BestellDatum);
CREATE INDEX idx_Bestellungen_LieferDatum ON tbl_Auftragswesen_Bestellungen_Master (lng_LieferDatum);
CREATE INDEX idx_Bestellungen_Kunde ON tbl_Auftragswesen_Bestellungen_Master (lng_KundenID);
CREATE INDEX idx_Bestellungen_Kurier ON tbl_Auftragswesen_Bestellungen_Master (lng_KurierID);

-- One row per order line; dbl_TrxNr is the order number plus (grid row + 1) x 0.01.
CREATE TABLE tbl_Auftragswesen_Bestellungen_Details (
    dbl_TrxNr REAL NOT NULL,
    lng_TrxNrMaster INTEGER NOT NULL,
    lng_ProduktID INTEGER,
    flag_IsProdukt INTEGER NOT NULL DEFAULT 0, -- the number 1 for a product line, 0 for an extra line
    lng_ExtraID INTEGER,
    dbl_Menge REAL,
    dbl_MengeIntern REAL,
    "txt_Stückelung" TEXT,
    lng_Einheit INTEGER,
    txt_Ccy TEXT,
    dbl_PreisMitMWSt REAL,
    dbl_Rabatt REAL,
    dbl_MWStSatz REAL,
    dbl_PreisOhneMWSt REAL,
    dbl_BestellZeitDouble REAL
);
CREATE INDEX idx_Bestellungen_Details_Master ON tbl_Auftragswesen_Bestellungen_Details (lng_TrxNrMaster);
CREATE INDEX idx_Bestellungen_Details_Produkt ON tbl_Auftragswesen_Bestellungen_Details (lng_ProduktID);
CREATE INDEX idx_Bestellungen_Details_Extra ON tbl_Auftragswesen_Bestellungen_Details (lng_ExtraID);
CREATE INDEX idx_Bestellungen_Details_Zeit ON tbl_Auftragswesen_Bestellungen_Details (dbl_BestellZeitDouble);

-- Pre-orders: the same two layouts; the database numbers the pre-orders itself.
CREATE TABLE tbl_Auftragswesen_Vorbestellungen_Master (
    lng_TrxNr INTEGER PRIMARY KEY AUTOINCREMENT,
    lng_KundenID INTEGER NOT NULL DEFAULT -1,
    lng_KurierID INTEGER NOT NULL DEFAULT -1,
    lng_BestellDatum INTEGER,
    date_BestellDatum REAL,
    time_BestellZeit TEXT,
    dbl_BestellDatumNow REAL,
    time_Lieferzeit TEXT,
    txt_Konditionen TEXT,
    lng_LieferDatum INTEGER,
    txt_LieferDatum TEXT, -- "DD/MM/YYYY"
    dbl_SummeOhneMWSt REAL NOT NULL DEFAULT 0,
    dbl_MWStBetrag REAL NOT NULL DEFAULT 0,
    dbl_TotalMitMWSt REAL NOT NULL DEFAULT 0
);
CREATE INDEX idx_Vorbestellungen_LieferDatum ON tbl_Auftragswesen_Vorbestellungen_Master (lng_LieferDatum);
CREATE INDEX idx_Vorbestellungen_Kunde ON tbl_Auftragswesen_Vorbestellungen_Master (lng_KundenID);
CREATE INDEX idx_Vorbestellungen_Kurier ON tbl_Auftragswesen_Vorbestellungen_Master (lng_KurierID);

CREATE TABLE tbl_Auftragswesen_Vorbestellungen_Details (
    dbl_TrxNr REAL NOT NULL,
    lng_TrxNrMaster INTEGER NOT NULL,
    lng_ProduktID INTEGER,
    flag_IsProdukt INTEGER NOT NULL DEFAULT 0, -- the number 1 for a product line, 0 for an extra line
    lng_ExtraID INTEGER,
    dbl_Menge REAL,
    dbl_MengeIntern REAL,
    "txt_Stückelung" TEXT,
    lng_Einheit INTEGER,
    txt_Ccy TEXT,
    dbl_PreisMitMWSt REAL,
    dbl_Rabatt REAL,
    dbl_MWStSatz REAL,
    dbl_PreisOhneMWSt REAL,
    dbl_BestellZeitDouble REAL
);
CREATE INDEX idx_Vorbestellungen_Details_Master ON tbl_Auftragswesen_Vorbestellungen_Details (lng_TrxNrMaster);
CREATE INDEX idx_Vorbestellungen_Details_Produkt ON tbl_Auftragswesen_Vorbestellungen_Details (lng_ProduktID);
CREATE INDEX idx_Vorbestellungen_Details_Extra ON tbl_Auftragswesen_Vorbestellungen_Details (lng_ExtraID);

-- Settings ------------------------------------------------------------------------------------------

-- Users with their seven rights (-1 granted, 0 not). txt_Passwort holds a password hash, never the password.
CREATE TABLE tbl_Einstellungen_Benutzer (
    lng_ID INTEGER PRIMARY KEY AUTOINCREMENT,
    txt_Username TEXT,
    txt_Passwort TEXT,
    lng_Administrator INTEGER NOT NULL DEFAULT 0,
    lng_Einstellungen INTEGER NOT NULL DEFAULT 0,
    lng_KundenStatistik INTEGER NOT NULL DEFAULT 0,
    lng_UmsatzStatistik INTEGER NOT NULL DEFAULT 0,
    lng_Buchungsjournal INTEGER NOT NULL DEFAULT 0,
    lng_OnlineShop INTEGER NOT NULL DEFAULT 0,
    lng_Datensicherung INTEGER NOT NULL DEFAULT 0
);

-- Exactly one row; the program never inserts or deletes it. The switches hold 1/0.
-- lng_ID only gives the row a key, so the settings can be written back through a recordset.
CREATE TABLE tbl_Einstellungen_System (
    lng_ID INTEGER PRIMARY KEY,
    lng_EditierungBestellungen INTEGER NOT NULL DEFAULT 0,
    lng_AnmeldungBenutzer INTEGER NOT NULL DEFAULT 0,
    txt_Printer1_Name TEXT,
    txt_Printer2_Name TEXT,
    lng_Printer1_Copies INTEGER NOT NULL DEFAULT 1,
    lng_Printer2_Copies INTEGER NOT NULL DEFAULT 1,
    lng_Printer1_Status INTEGER NOT NULL DEFAULT 0,
    lng_Printer2_Status INTEGER NOT NULL DEFAULT 0,
    lng_VorlageBestellung INTEGER NOT NULL DEFAULT 0,
    txt_Werbetext TEXT,
    dbl_MWStSatz1 REAL NOT NULL DEFAULT 0,
    dbl_MWStSatz3 REAL NOT NULL DEFAULT 0,
    txt_VATNummer TEXT,
    lng_NoVATStatus INTEGER NOT NULL DEFAULT 0,
    -- Start of the working day as a fraction of a day, despite its prefix.
    lng_FiktiverTag REAL NOT NULL DEFAULT 0,
    lng_StandardLieferzeit INTEGER NOT NULL DEFAULT 0,
    lng_InitTrxNr INTEGER NOT NULL DEFAULT 1,
    lng_VorbestellungAutomatischStatus INTEGER NOT NULL DEFAULT 0,
    lng_VorbestellungAutomatischZeit INTEGER NOT NULL DEFAULT 0,
    lng_VorbestellungBuchungStatus INTEGER NOT NULL DEFAULT 0,
    lng_VorbestellungBuchungZeit INTEGER NOT NULL DEFAULT 0,
    txt_Currency TEXT,
    txt_Sprache TEXT,
    lng_SoftwareVersion_Major INTEGER NOT NULL DEFAULT 0,
    lng_SoftwareVersion_Minor INTEGER NOT NULL DEFAULT 0,
    lng_SoftwareVersion_Revision INTEGER NOT NULL DEFAULT 0
);

-- The settings of a new database. The database tool stamps the software version of the build.
INSERT INTO tbl_Einstellungen_System (
    lng_ID, lng_EditierungBestellungen, lng_AnmeldungBenutzer, txt_Printer1_Name, txt_Printer2_Name,
    lng_Printer1_Copies, lng_Printer2_Copies, lng_Printer1_Status, lng_Printer2_Status,
    lng_VorlageBestellung, txt_Werbetext, dbl_MWStSatz1, dbl_MWStSatz3, txt_VATNummer, lng_NoVATStatus,
    lng_FiktiverTag, lng_StandardLieferzeit, lng_InitTrxNr,
    lng_VorbestellungAutomatischStatus, lng_VorbestellungAutomatischZeit,
    lng_VorbestellungBuchungStatus, lng_VorbestellungBuchungZeit,
    txt_Currency, txt_Sprache,
    lng_SoftwareVersion_Major, lng_SoftwareVersion_Minor, lng_SoftwareVersion_Revision)
VALUES (
    1, 0, 0, '', '',
    1, 1, 1, 0,
    0, '', 8.1, 2.6, '', 0,
    0, 45, 1000,
    1, 30,
    0, 2,
    'CHF', 'Deutsch',
    0, 0, 0);

-- Every order needs a courier, so a new database starts with the one the step-by-step help promises.
INSERT INTO tbl_Verwaltung_Kuriere (txt_Kurzzeichen, txt_Bezeichnung, lng_Reihenfolge) VALUES ('K1', 'Kurier', 1);

-- Web shop ------------------------------------------------------------------------------------------

-- Shop texts: row 1 the current texts, row 0 the defaults. Shop texts are HTML-encoded, the
-- confirmation e-mail's subject and body are plain text.
CREATE TABLE tbl_OnlineShop_Dokumente (
    lng_ID INTEGER PRIMARY KEY,
    txt_BestellungDanke TEXT,
    txt_DokumenteKontakt TEXT,
    txt_DokumenteAGB TEXT,
    txt_DokumenteFAQ TEXT,
    txt_DokumenteWiderspruch TEXT,
    txt_DokumenteDatenschutz TEXT,
    txt_News TEXT,
    txt_EMailConfoBetreff TEXT,
    txt_EMailConfoBody TEXT
);
INSERT INTO tbl_OnlineShop_Dokumente VALUES (
    0,
    'Vielen Dank f&uuml;r Ihre Bestellung. Wir bereiten sie sofort zu.',
    'Kontakt:<br />Bitte erfassen Sie hier Ihre Adresse und Telefonnummer.',
    'Allgemeine Gesch&auml;ftsbedingungen:<br />Bitte erfassen Sie hier Ihre AGB.',
    'H&auml;ufige Fragen:<br />Bitte erfassen Sie hier Fragen und Antworten.',
    'Widerspruchsrecht:<br />Bitte erfassen Sie hier Ihre Bestimmungen.',
    'Datenschutz:<br />Bitte erfassen Sie hier Ihre Datenschutzerkl&auml;rung.',
    'Willkommen in unserem Online Shop.',
    'Ihre Bestellung',
    'Vielen Dank für Ihre Bestellung. Wir liefern sie so schnell wie möglich.');
INSERT INTO tbl_OnlineShop_Dokumente
    SELECT 1, txt_BestellungDanke, txt_DokumenteKontakt, txt_DokumenteAGB, txt_DokumenteFAQ,
           txt_DokumenteWiderspruch, txt_DokumenteDatenschutz, txt_News, txt_EMailConfoBetreff,
           txt_EMailConfoBody
    FROM tbl_OnlineShop_Dokumente WHERE lng_ID = 0;

-- Opening hours: one row per weekday, 1 = Montag ... 7 = Sonntag; "Geschlossen" columns hold 1/0.
CREATE TABLE tbl_OnlineShop_Bestellzeiten (
    lngWochentag INTEGER PRIMARY KEY,
    lngMittagVonStunden INTEGER NOT NULL DEFAULT 0,
    lngMittagVonMinuten INTEGER NOT NULL DEFAULT 0,
    lngMittagBisStunden INTEGER NOT NULL DEFAULT 0,
    lngMittagBisMinuten INTEGER NOT NULL DEFAULT 0,
    lngMittagGeschlossen INTEGER NOT NULL DEFAULT 0,
    lngAbendVonStunden INTEGER NOT NULL DEFAULT 0,
    lngAbendVonMinuten INTEGER NOT NULL DEFAULT 0,
    lngAbendBisStunden INTEGER NOT NULL DEFAULT 0,
    lngAbendBisMinuten INTEGER NOT NULL DEFAULT 0,
    lngAbendGeschlossen INTEGER NOT NULL DEFAULT 0
);
INSERT INTO tbl_OnlineShop_Bestellzeiten VALUES (1, 11, 0, 14, 0, 0, 17, 0, 22, 0, 0);
INSERT INTO tbl_OnlineShop_Bestellzeiten VALUES (2, 11, 0, 14, 0, 0, 17, 0, 22, 0, 0);
INSERT INTO tbl_OnlineShop_Bestellzeiten VALUES (3, 11, 0, 14, 0, 0, 17, 0, 22, 0, 0);
INSERT INTO tbl_OnlineShop_Bestellzeiten VALUES (4, 11, 0, 14, 0, 0, 17, 0, 22, 0, 0);
INSERT INTO tbl_OnlineShop_Bestellzeiten VALUES (5, 11, 0, 14, 0, 0, 17, 0, 23, 0, 0);
INSERT INTO tbl_OnlineShop_Bestellzeiten VALUES (6, 11, 0, 14, 0, 0, 17, 0, 23, 0, 0);
INSERT INTO tbl_OnlineShop_Bestellzeiten VALUES (7, 11, 0, 14, 0, 1, 17, 0, 22, 0, 0);

-- Pick-up time and last order in minutes, shop status -1 closed / 0 open: one row (lng_ID gives it a key).
CREATE TABLE tbl_OnlineShop_Lieferzeiten (
    lng_ID INTEGER PRIMARY KEY,
    lng_Abholzeit INTEGER NOT NULL DEFAULT 0,
    lng_LastOrder INTEGER NOT NULL DEFAULT 0,
    lng_ShopStatus INTEGER NOT NULL DEFAULT 0,
    txt_EMailAdresse TEXT
);
INSERT INTO tbl_OnlineShop_Lieferzeiten VALUES (1, 30, 15, 0, '');

-- The shop's look: row 1 the current settings, row 0 the defaults. Colours as the decimal 24-bit
-- value (red in the low byte) and as six hexadecimal digits red, green, blue.
CREATE TABLE tbl_OnlineShop_CorporateIdentity (
    lng_ID INTEGER PRIMARY KEY,
    txt_BalkenfarbeDEZ TEXT,
    txt_BalkenfarbeHEX TEXT,
    txt_SchriftfarbeDEZ TEXT,
    txt_SchriftfarbeHEX TEXT,
    txt_Hintergrundbild TEXT,
    txt_ShopTitel TEXT
);
INSERT INTO tbl_OnlineShop_CorporateIdentity VALUES
    (0, '153', '990000', '16777215', 'FFFFFF', 'logo_demokurier.jpg', 'Online Shop');
INSERT INTO tbl_OnlineShop_CorporateIdentity VALUES
    (1, '153', '990000', '16777215', 'FFFFFF', 'logo_demokurier.jpg', 'Online Shop');

-- Delivery areas; txt_Kurier holds the courier's code, not its id.
CREATE TABLE tbl_PLZ_Verzeichnis (
    lng_ID INTEGER PRIMARY KEY AUTOINCREMENT,
    txt_Land TEXT,
    lng_PLZ INTEGER,
    txt_Ort TEXT,
    dbl_Mindestbestellmenge REAL NOT NULL DEFAULT 0,
    lng_Lieferzeiten INTEGER NOT NULL DEFAULT 0,
    txt_Kurier TEXT,
    bool_Liefergebiet INTEGER NOT NULL DEFAULT 0 -- -1/0
);
CREATE INDEX idx_PLZ_Verzeichnis_PLZ ON tbl_PLZ_Verzeichnis (lng_PLZ);

-- The shop's open orders as the last poll fetched them; lng_ID is the shop's order number.
CREATE TABLE tbl_WebShop_Bestellungen_Master (
    lng_ID INTEGER PRIMARY KEY,
    txt_Firma TEXT,
    txt_Name TEXT,
    txt_Vorname TEXT,
    txt_Strasse TEXT,
    txt_Etage TEXT,
    txt_PLZOrt TEXT,
    txt_Telefon TEXT,
    txt_EMail TEXT,
    txt_Versandart TEXT,
    txt_Versandzeit TEXT,
    txt_Anmerkungen TEXT,
    dbl_Total REAL
);

-- Which order a web order became when it was taken over into order entry and stored: lng_WebBestellung
-- is the shop's order number (lng_ID above, a table every poll replaces), lng_TrxNr the booked order,
-- lng_Vorbestellung the pre-order while it is one (the other of the two is NULL). The program adds this
-- table to a database made before it (the statement stands in the program as well, word for word).
CREATE TABLE tbl_WebShop_Uebernahmen (
    lng_ID INTEGER PRIMARY KEY AUTOINCREMENT,
    lng_WebBestellung INTEGER NOT NULL,
    lng_TrxNr INTEGER,
    lng_Vorbestellung INTEGER
);
CREATE INDEX idx_WebShop_Uebernahmen_WebBestellung ON tbl_WebShop_Uebernahmen (lng_WebBestellung);
CREATE INDEX idx_WebShop_Uebernahmen_Vorbestellung ON tbl_WebShop_Uebernahmen (lng_Vorbestellung);

-- Stored queries --------------------------------------------------------------------------------------

-- One row per product and price row.
CREATE VIEW view_Verwaltung_Produkte AS
SELECT p.lng_ID AS lng_ID,
       p.lng_ProduktGruppe AS lng_ProduktGruppe,
       p.txt_Kurzzeichen AS txt_Kurzzeichen,
       p.txt_Produkt AS txt_Produkt,
       p.txt_Beschreibung AS txt_Beschreibung,
       p."txt_Stückelung" AS "txt_Stückelung",
       p.lng_Einheit AS lng_Einheit,
       p.lng_Reihenfolge AS lng_Reihenfolge,
       p.flag_InternetPreis AS flag_InternetPreis,
       p.flag_InternetBilder AS flag_InternetBilder,
       p.flag_Status AS flag_Status,
       p.flag_Updated AS flag_Updated,
       p.txt_BildKlein AS txt_BildKlein,
       p.txt_BildGross AS txt_BildGross,
       p.flag_UpdatedPicSmall AS flag_UpdatedPicSmall,
       p.flag_UpdatedPicLarge AS flag_UpdatedPicLarge,
       pr.lng_Gruppe AS lng_Gruppe,
       pr.dbl_Preis AS dbl_Preis,
       pr.lng_MWSt AS lng_MWSt
FROM tbl_Verwaltung_Produkte AS p
INNER JOIN tbl_Verwaltung_Produkte_Preise AS pr ON pr.lng_ProduktID = p.lng_ID;

-- One row per extra and price row.
CREATE VIEW view_Verwaltung_ProdukteExtras AS
SELECT e.lng_ID AS lng_ID,
       e.txt_Extra AS txt_Extra,
       e."txt_Stückelung" AS "txt_Stückelung",
       e.lng_Einheit AS lng_Einheit,
       pr.lng_Gruppe AS lng_Gruppe,
       pr.dbl_Preis AS dbl_Preis,
       pr.lng_MWSt AS lng_MWSt,
       e.lng_Reihenfolge AS lng_Reihenfolge,
       e.flag_Internet AS flag_Internet,
       e.flag_Status AS flag_Status,
       e.flag_Updated AS flag_Updated
FROM tbl_Verwaltung_ProdukteExtras AS e
INNER JOIN tbl_Verwaltung_ProdukteExtras_Preise AS pr ON pr.lng_ExtraID = e.lng_ID;

-- The booking journal: one row per stored order, oldest first. The booking text names the customer
-- (company, else surname and first name, then the place); a cancelled order reads "STORNIERT".
CREATE VIEW view_Auswertungen_Buchungsjournal AS
SELECT m.date_BestellDatum AS date_BestellDatum,
       m.lng_BestellDatum AS lng_BestellDatum,
       m.lng_TrxNr AS lng_TrxNr,
       CASE
           WHEN m.lng_KundenID = -1 AND m.txt_Konditionen = 'gelöscht' THEN 'STORNIERT'
           WHEN c.lng_ID IS NULL THEN 'Kunde ' || m.lng_KundenID
           ELSE COALESCE(NULLIF(TRIM(c.txt_Firma), ''),
                         NULLIF(TRIM(COALESCE(c.txt_Name, '') || ' ' || COALESCE(c.txt_Vorname, '')), ''),
                         'Kunde ' || m.lng_KundenID)
                || COALESCE(', ' || NULLIF(TRIM(c.txt_Ort), ''), '')
       END AS txt_Buchungstext,
       COALESCE(k.txt_Kurzzeichen, '') AS txt_Kurier,
       m.dbl_TotalMitMWSt AS dbl_TotalMitMWSt,
       m.lng_KurierID AS lng_KurierID,
       m.lng_KundenID AS lng_KundenID
FROM tbl_Auftragswesen_Bestellungen_Master AS m
LEFT JOIN tbl_Verwaltung_Kunden AS c ON c.lng_ID = m.lng_KundenID
LEFT JOIN tbl_Verwaltung_Kuriere AS k ON k.lng_ID = m.lng_KurierID
ORDER BY m.lng_BestellDatum, m.lng_TrxNr;
