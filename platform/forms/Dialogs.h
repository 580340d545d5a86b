#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QWidget;

namespace forms {

enum class Icon { None, Information, Warning, Critical, Question };
enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel };
enum class Answer { Ok, Cancel, Yes, No };

// What the print system said of a printer's queue when the printer dialog was filled.
enum class PrinterStatus { Ready, Refusing, Missing };

struct PrinterChoice {
    QString driver;
    QString name;
    QString port;
    int copies = 1;
    PrinterStatus status = PrinterStatus::Ready;
    // In the preset: the document's page count, 0 where it is not known yet (no page range is asked).
    int pageCount = 0;
    // In the answer: the pages to print, from 1; 0 for all of them.
    int fromPage = 0;
    int toPage = 0;
};

// Message boxes, questions, input boxes, file and printer dialogs behind one service, so tests can
// script the answers and read back what was asked. Every message of the program goes through here.
class Dialogs {
public:
    virtual ~Dialogs() = default;

    virtual Answer MsgBox(const QString& text, Buttons buttons, Icon icon, const QString& title) = 0;
    // nullopt when the user cancels.
    virtual std::optional<QString> InputBox(const QString& prompt, const QString& title,
                                            const QString& defaultText) = 0;
    // Empty text when the user cancels. filter as Qt writes it ("Bilder (*.jpg *.gif)").
    virtual QString GetOpenFileName(const QString& title, const QString& directory,
                                    const QString& filter) = 0;
    virtual QString GetSaveFileName(const QString& title, const QString& proposal, const QString& filter) = 0;
    // The printer dialog: one of the offered printers (as the print system listed them, each marked with
    // its status), the copies and, where the preset knows the page count, the page range (all pages
    // unless the user narrows it); nullopt when the user cancels. preset is the printer to select and the
    // copies to show; a preset printer the list does not hold is shown as missing, never replaced.
    virtual std::optional<PrinterChoice> ChoosePrinter(const PrinterChoice& preset,
                                                       const QList<PrinterChoice>& offered = {}) = 0;
    // The colour dialog: the chosen colour as 0xRRGGBB, nullopt when the user cancels. A service without
    // a colour dialog of its own answers as if the user cancelled.
    virtual std::optional<quint32> ChooseColor(quint32 /*initial*/) { return std::nullopt; }

    // The installed service (the real one unless a test installed its own).
    static Dialogs& instance();
    // Installs a service and hands back the one it replaces, so a test can put it back;
    // nullptr returns to the real dialogs.
    static std::unique_ptr<Dialogs> install(std::unique_ptr<Dialogs> dialogs);
};

// Shorthands for the two most common forms: a notice with an OK button, and a question with Yes and No
// (true for Yes).
void Message(const QString& title, const QString& text, Icon icon = Icon::Information);
bool AskYesNo(const QString& title, const QString& text, Icon icon = Icon::Question);

} // namespace forms
