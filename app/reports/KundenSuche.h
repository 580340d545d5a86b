#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QWidget;

// The customer box of the two customer report windows: a customer number or a telephone number, digits
// only, looked up on Enter, on leaving the box and by the window's "Laden" button.
namespace reports {

struct KundenTreffer {
    qint32 id = -1;  // -1: no customer
    QString adresse; // the customer's address block, "" when none
};

// Finds the customer of the text: by customer number (a number of 8 or more digits is none) or by
// telephone or mobile number, compared as numbers. A text that is not a number finds none.
KundenTreffer LoadKundenStammKundenStats(const QString& text, bool kundenNummer);

// The lookup of a customer window: the address box shows the customer's address (empty when none is
// found), the show button is enabled for a customer and both buttons are disabled without one; a
// failing read is shown to the user. Returns the customer id, -1 for none.
qint32 ShowKunde(const QString& text, bool kundenNummer, QPlainTextEdit* adresse, QPushButton* show,
                 QPushButton* print);

// Keeps the address box of such a window as the customer store has it: after each store or delete of the
// customer kunde() answers, the box shows his address as stored now (nothing once he is gone), so the
// window shows and prints it. A box left empty stays empty. A failing read is shown to the user.
void AdresseFolgen(QPlainTextEdit* adresse, std::function<qint32()> kunde);

// Makes option buttons exclusive among themselves only: a window's other options, also those in a
// frame inside it, are left alone.
void GroupOptions(QWidget* window, const QList<QRadioButton*>& options);

// Lets only digits into the box, selects its text on entering, and runs lookup on Enter and on leaving.
class KundenNummerFeld : public QObject {
    Q_OBJECT
public:
    KundenNummerFeld(QLineEdit* field, std::function<void()> lookup, QObject* parent);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* m_field;
    std::function<void()> m_lookup;
};

} // namespace reports
