-- The phone book (Data/DBTellaroPhone.db), read only by the program; the phone-book installer
-- replaces it as a whole. Numbers are text and are compared as text.

CREATE TABLE tbl_PhoneBook (
    txt_Name TEXT,
    txt_Vorname TEXT,
    txt_Strasse TEXT,
    txt_PLZ TEXT,
    txt_Ort TEXT,
    txt_Kanton TEXT,
    txt_Telefon TEXT,
    txt_Natel TEXT,
    txt_EMail TEXT
);
CREATE INDEX idx_PhoneBook_Telefon ON tbl_PhoneBook (txt_Telefon);
CREATE INDEX idx_PhoneBook_Natel ON tbl_PhoneBook (txt_Natel);
CREATE INDEX idx_PhoneBook_Name ON tbl_PhoneBook (txt_Name);

-- The row with the greatest ID names the installed phone-book version.
CREATE TABLE tbl_PhoneBookVersion (
    ID INTEGER PRIMARY KEY,
    lng_PhoneBookVersion INTEGER NOT NULL DEFAULT 0
);
