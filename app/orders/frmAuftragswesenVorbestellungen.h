#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class frmAuftragswesenVorbestellungen;
}
namespace forms {
class DataControl;
}

// "Vorbestellungen": the stored pre-orders of one delivery date (the present day when it opens), all of
// them, or one; a double click opens a pre-order in order entry, "Löschen" deletes one.
class frmAuftragswesenVorbestellungen : public QWidget {
    Q_OBJECT
public:
    explicit frmAuftragswesenVorbestellungen(QWidget* parent = nullptr);
    ~frmAuftragswesenVorbestellungen() override;

    // Columns 0 to 3: "Auftrags-Nr.", "Lieferdatum", "Lieferzeit", "Kunden-Nr.", centred.
    void FormatGrid();
    // Lists only this pre-order (the alarm's button). Once it is booked or deleted, the list shows the
    // pre-orders of its date; stored again, the pre-order under its new number.
    void ShowVorbestellung(qint32 nummer);
    // A list of one pre-order goes back to the pre-orders of the date it shows; a list of a date or of
    // all stays as it is.
    void ShowDateInsteadOfOne();

    void cmdLoad_Click();
    void cmdShowAll_Click();
    void cmdDelete_Click();
    void VorbestellungGrid_DblClick();

private:
    // The number of the pre-order in the list's current row, when the row holds a delivery date and a
    // number above 0.
    std::optional<qint32> CurrentVorbestellung() const;
    void List(const QString& where, const QVariantList& values);
    void Refresh();
    // Follows a change of the stored pre-orders: the list is read again; a list of one pre-order that was
    // stored again shows it under its new number, and one whose pre-order is gone shows its date.
    void VorbestellungenGeaendert(qint32 gone, qint32 stored);

    std::unique_ptr<Ui::frmAuftragswesenVorbestellungen> ui;
    forms::DataControl* m_dataControl = nullptr;
    qint32 m_einzeln = 0; // the pre-order a list of one shows; 0 for a list of a date or of all
};
