#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class frmVerwaltungTelefonbuch;
}
namespace forms {
class DataControl;
}

// "Tellaro Telefonbuch": the entries of the phone book that a lookup found (at most 100), shown modally;
// the operator picks one with a double click or Enter, and the lookup copies it into its window.
// Each lookup uses a window of its own.
class frmVerwaltungTelefonbuch : public QDialog {
    Q_OBJECT
public:
    explicit frmVerwaltungTelefonbuch(QWidget* parent = nullptr);
    ~frmVerwaltungTelefonbuch() override;

    // Filled when the operator chooses an entry: intAuswahl 1 and the entry's columns.
    qint16 intAuswahl = 0;
    QString strName;
    QString strVorname;
    QString strStrasse;
    QString strPLZ;
    QString strOrt;
    QString strTelefon;
    QString strNatel;
    QString strEMail;

    // Reads the entries of a SELECT of tbl_PhoneBook's nine columns (name, first name, street, postcode,
    // place, canton, telephone, mobile, e-mail) from the phone book, with bound values, and shows their
    // number.
    void LoadList(const QString& sql, const QVariantList& values);
    // Lays the columns out and shows the number of entries.
    void FormatGrid();
    // Takes the current row over and ends the modal showing; a row without a name is not taken.
    // The row argument is not used: the grid's current row counts.
    void CopyAdressFromPhoneBook(int row);

    int RecordCount() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::unique_ptr<Ui::frmVerwaltungTelefonbuch> ui;
    forms::DataControl* m_dataControl = nullptr;
};
