-- The web shop's export database (Data/DBOnlineShop.db). Every transfer empties and refills these
-- tables; the shop's import reads them by these names, so tables and columns keep them
-- ("tblCorpprateIdentity" included).

CREATE TABLE tblAbholung (
    lngLieferzeit INTEGER
);

CREATE TABLE tblLastOrder (
    lngLieferzeit INTEGER
);

CREATE TABLE tblShopStatus (
    lngShopStatus INTEGER,
    txtEMailAdresse TEXT
);

CREATE TABLE tblArtikel (
    ID INTEGER,
    strArtikelName TEXT,
    lngArtikelGruppe INTEGER,
    dblPreis REAL,
    lngOrder INTEGER,
    strKurzBeschreibung TEXT,
    strBeschreibung TEXT,
    strPics TEXT,
    strPicsLarge TEXT
);

CREATE TABLE tblBestellzeiten (
    lngWochentag INTEGER,
    lngMittagGeschlossen INTEGER,
    lngMittagVonStunden INTEGER,
    lngMittagVonMinuten INTEGER,
    lngMittagBisStunden INTEGER,
    lngMittagBisMinuten INTEGER,
    lngAbendGeschlossen INTEGER,
    lngAbendVonStunden INTEGER,
    lngAbendVonMinuten INTEGER,
    lngAbendBisStunden INTEGER,
    lngAbendBisMinuten INTEGER
);

CREATE TABLE tblCorpprateIdentity (
    lng_ID INTEGER,
    strBalkenfarbe TEXT,
    strSchriftfarbe TEXT,
    strHintergrundbild TEXT,
    strShopTitel TEXT
);

CREATE TABLE tblDokumente (
    ID INTEGER,
    strAGB TEXT,
    strKontakt TEXT,
    strFAQ TEXT,
    strWiderspruchsrecht TEXT,
    strDatenschutz TEXT,
    strNews TEXT,
    strBestellungDanke TEXT
);

CREATE TABLE tblGruppe (
    ID INTEGER,
    strArtikelGruppe TEXT,
    lngOrder INTEGER
);

CREATE TABLE tblLieferbedingungen (
    lngPLZ INTEGER,
    strOrt TEXT,
    dblMindestbestellmenge REAL,
    dblLieferzeit REAL
);

CREATE TABLE tblZusatz (
    ID INTEGER,
    strZusatzName TEXT,
    dblPreis REAL,
    lngOrder INTEGER
);

CREATE TABLE tblZusatzGruppe (
    ID INTEGER,
    lngArtikel INTEGER,
    lngZusatz INTEGER
);
