#pragma once

#include <QObject>
#include <QPointer>

#include <optional>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace reports {

// The period of a report window: a start and an end date field, each with a one-day button back and
// forward. Entering a field selects its text; leaving it leaves a date as "DD/MM/YYYY" and puts today
// there for anything else, so a field never keeps a text that is not a date; a button moves its field's
// date by one day and leaves a field that holds no date alone.
class PeriodFields : public QObject {
    Q_OBJECT
public:
    PeriodFields(QLineEdit* von, QLineEdit* bis, QPushButton* vonBack, QPushButton* vonFwd,
                 QPushButton* bisBack, QPushButton* bisFwd, QObject* parent);

    // Both fields get today's date.
    void SetToday();
    // The whole-day numbers of the two fields, read when a query is built. A field that was edited but
    // not left yet is first put right as leaving it would.
    int VonDay();
    int BisDay();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QLineEdit> m_von;
    QPointer<QLineEdit> m_bis;
};

// The whole-day number of a field as leaving it would leave it (today for a text that is no date).
int FieldDay(QLineEdit* field);
// Puts a date field right: a date as "DD/MM/YYYY", anything else today's date.
void NormaliseDateField(QLineEdit* field);
// Moves the date in the field by days; a field that holds no date is left as it is.
void StepDateField(QLineEdit* field, int days);

// The courier combo box of the turnover windows: the couriers, then "Alle" (item data -1) put first and
// selected. A failing read is shown to the user and leaves only "Alle".
void FillKurierComboMitAlle(QComboBox* combo);
// The courier id of the selected entry; none for "Alle" or no selection (index below first).
std::optional<qint32> SelectedKurier(const QComboBox* combo, int first);

} // namespace reports
