-- The report staging database (Data/DB_PRINT_Tlro.db).
-- Every print empties its own tables, refills them with what the window shows and hands a layout from
-- Reports/ to the report engine, which reads nothing but this file. Each table has an ID key: the one-row
-- tables are edited in place through it, and the report engine prints detail rows in ID order, which is
-- the order in which they were staged. Column names with characters such as "/", "-" or "ü" are quoted.
-- No collation is declared.

-- Heading texts of the reports, one row; each window writes its own columns and leaves the others.
CREATE TABLE PrintSettings (
    ID INTEGER PRIMARY KEY,
    BuchungsJournalVonBis TEXT, -- booking journal: period and courier
    KundenUmsatzKunde TEXT,     -- customer journal and customer product turnover: the customer's address
    KundenUmsatzVonBis TEXT,    -- customer product turnover: period
    ArtikelUmsatzVonBis TEXT,   -- product and category turnover: period
    Ccy TEXT                    -- product and category turnover: the currency
);
INSERT INTO PrintSettings (ID, BuchungsJournalVonBis, KundenUmsatzKunde, KundenUmsatzVonBis, ArtikelUmsatzVonBis, Ccy)
VALUES (1, '', '', '', '', '');

-- Booking journal (rep_Buchungsjournal.rpt).
CREATE TABLE PrintBuchungsJournal (
    ID INTEGER PRIMARY KEY,
    Datum REAL, -- order date as an OLE day number
    AuftragsNr INTEGER,
    Buchung TEXT,
    Kurier TEXT,
    Betrag REAL
);

-- Customer journal (rep_KundenBuchungsjournal.rpt).
CREATE TABLE PrintKundenUmsatz (
    ID INTEGER PRIMARY KEY,
    Datum TEXT, -- delivery date "DD/MM/YYYY"
    KundenNr INTEGER,
    AuftragsNr INTEGER,
    Betrag REAL
);

-- Customer product turnover (rep_UmsatzKundenProdukte.rpt).
CREATE TABLE PrintKundenArtikelUmsatz (
    ID INTEGER PRIMARY KEY,
    Artikel TEXT,
    Menge REAL,
    Umsatz REAL
);

-- Turnover by day, month and year (rep_Umsatz.rpt): twelve rows, row i joins row i of the three lists.
CREATE TABLE PrintUmsatz (
    ID INTEGER PRIMARY KEY,
    TagPeriode TEXT,      -- "DD/MMM/YYYY", empty for a row without a day
    TagCcy TEXT,
    TagUmsatz REAL,
    MonatPeriode TEXT,    -- "Jan-2026"
    MonatCcy TEXT,
    MonatUmsatz REAL,
    JahrPeriode INTEGER,  -- the year
    JahrCcy TEXT,
    JahrUmsatz REAL
);

-- Product and category turnover (rep_UmsatzProdukte.rpt).
CREATE TABLE PrintArtikelUmsatz (
    ID INTEGER PRIMARY KEY,
    Gruppe TEXT,
    TotalMenge REAL,
    TotalUmsatz REAL,
    TotalMWSt REAL
);

-- Customer list (rep_Kundenliste.rpt).
CREATE TABLE KundenStamm (
    ID INTEGER PRIMARY KEY,
    KundenNummer INTEGER,
    KundenNr INTEGER,
    Anrede TEXT, -- the customer's firm
    Namen TEXT,
    Vorname TEXT,
    Strasse TEXT,
    Plz TEXT,
    Ort TEXT,
    Telefon TEXT,
    Natel TEXT
);

-- Product list (rep_Produkte.rpt). Status and Internet hold the yes/no values as the list shows them.
CREATE TABLE ArtikelStamm (
    ID INTEGER PRIMARY KEY,
    Kurzzeichen TEXT,
    Produkt TEXT,
    ProduktGruppe TEXT,
    "Stückelung" TEXT,
    Einheit INTEGER,
    Ccy TEXT,
    Preis REAL,
    MWStCode INTEGER,
    Status TEXT,
    PreisGruppe INTEGER,
    Internet TEXT
);

-- Extras list (rep_ProdukteExtras.rpt).
CREATE TABLE ArtikelZusatzStamm (
    ID INTEGER PRIMARY KEY,
    Bezeichnung TEXT,
    "Stückelung" TEXT,
    Einheit INTEGER,
    Ccy TEXT,
    Preis REAL,
    MWStCode INTEGER,
    Status TEXT,
    PreisGruppe INTEGER,
    Internet TEXT
);

-- Receipt lines (rep_report1.rpt to rep_report4.rpt): the amounts are texts formatted "0.00", empty on
-- a free line.
CREATE TABLE BestellReport (
    ID INTEGER PRIMARY KEY,
    Kurzzeichen TEXT,
    Einheit TEXT,
    Bezeichnung TEXT,
    CCy TEXT,
    Anzahl TEXT,
    "Preis/Stk" TEXT,
    "Preis/Total" TEXT,
    Rabatt TEXT,
    "PreisOhneMWSt/Total" TEXT,
    MWSt TEXT
);

-- Receipt header, totals, VAT and advertising line: one row, overwritten by every receipt. MWStBetragAndere
-- is the VAT of lines at a rate that is neither of the two settings.
CREATE TABLE ZusatzInfo (
    ID INTEGER PRIMARY KEY,
    Adresse TEXT,
    Auftragsnummer INTEGER,
    Kundennummer INTEGER,
    Kurier TEXT,
    Datum TEXT,
    Bestellzeit TEXT,
    Lieferzeit TEXT,
    "MWSt-Nr" TEXT,
    Konditionen TEXT,
    Lieferung TEXT,
    TotalRabatt TEXT,
    TotalPreis TEXT,
    "MWST-Satz" TEXT,
    Werbung TEXT,
    MWStSatz1 TEXT,
    MWStSatz2 TEXT,
    MWStBetrag1 TEXT,
    MWStBetrag2 TEXT,
    MWStBetragAndere TEXT
);
