#pragma once

#include "platform/forms/Dialogs.h"

#include <QList>
#include <QQueue>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace testsupport {

// One question the program asked, with everything it showed.
struct Question {
    enum class Kind { MsgBox, InputBox, OpenFile, SaveFile, Printer, Color };
    Kind kind = Kind::MsgBox;
    QString title;
    QString text; // message, input prompt
    forms::Icon icon = forms::Icon::None;
    forms::Buttons buttons = forms::Buttons::Ok;
    QString defaultText;                 // input box
    QString directory;                   // open dialog: the directory; save dialog: the proposed name
    QString filter;                      // file dialogs
    forms::PrinterChoice preset;         // printer dialog
    QList<forms::PrinterChoice> offered; // printer dialog: the printers it lists
    bool unscripted = false;             // no answer was queued: the default answer was given
    bool answerDidNotFit = false; // the next queued answer is not one of the box's buttons (it stays queued)
};

// A Dialogs that answers from queues the test fills, one queue per kind of question, and records every
// question. With an empty queue it gives the answer that changes nothing (Ok for an OK box, No for
// Yes/No, Cancel for OK/Cancel and Yes/No/Cancel, cancel for input, file and printer dialogs) and marks
// the question as unscripted.
class ScriptedDialogs final : public forms::Dialogs {
public:
    void QueueAnswer(forms::Answer answer) { m_answers.enqueue(answer); }
    void QueueInput(std::optional<QString> text) { m_inputs.enqueue(std::move(text)); }
    void QueueFile(const QString& path) { m_files.enqueue(path); } // "" = the user cancels
    void QueuePrinter(std::optional<forms::PrinterChoice> choice) { m_printers.enqueue(std::move(choice)); }
    void QueueColor(std::optional<quint32> rgb) { m_colors.enqueue(rgb); } // 0xRRGGBB; nullopt = cancel
    // Runs while the next message box is open, before it is answered: what happens meanwhile (a call
    // that rings, a store of another window). Once.
    void WhileNextBoxOpen(std::function<void()> meanwhile) { m_meanwhile = std::move(meanwhile); }

    const QList<Question>& Questions() const { return m_questions; }
    // The latest question; a default one when none was asked.
    Question Last() const { return m_questions.isEmpty() ? Question{} : m_questions.last(); }
    void ClearQuestions() { m_questions.clear(); }

    // True when every question had a fitting queued answer and every queued answer was used;
    // otherwise Problems() says what went wrong, for QVERIFY2(d.AsScripted(), qPrintable(d.Problems())).
    bool AsScripted() const;
    QString Problems() const;

    forms::Answer MsgBox(const QString& text, forms::Buttons buttons, forms::Icon icon,
                         const QString& title) override;
    std::optional<QString> InputBox(const QString& prompt, const QString& title,
                                    const QString& defaultText) override;
    QString GetOpenFileName(const QString& title, const QString& directory, const QString& filter) override;
    QString GetSaveFileName(const QString& title, const QString& proposal, const QString& filter) override;
    std::optional<forms::PrinterChoice> ChoosePrinter(const forms::PrinterChoice& preset,
                                                      const QList<forms::PrinterChoice>& offered) override;
    std::optional<quint32> ChooseColor(quint32 initial) override;

private:
    QList<Question> m_questions;
    QQueue<forms::Answer> m_answers;
    QQueue<std::optional<QString>> m_inputs;
    QQueue<QString> m_files;
    QQueue<std::optional<forms::PrinterChoice>> m_printers;
    QQueue<std::optional<quint32>> m_colors;
    std::function<void()> m_meanwhile;
};

// Installs a ScriptedDialogs for its lifetime and puts the previous service back on destruction.
//   testsupport::ScriptedDialogsGuard dialogs;
//   dialogs->QueueAnswer(forms::Answer::Yes);
class ScriptedDialogsGuard {
public:
    ScriptedDialogsGuard();
    ~ScriptedDialogsGuard();
    ScriptedDialogsGuard(const ScriptedDialogsGuard&) = delete;
    ScriptedDialogsGuard& operator=(const ScriptedDialogsGuard&) = delete;

    ScriptedDialogs& dialogs() { return *m_dialogs; }
    ScriptedDialogs* operator->() { return m_dialogs; }
    ScriptedDialogs& operator*() { return *m_dialogs; }

private:
    ScriptedDialogs* m_dialogs = nullptr; // owned by the installed service slot
    std::unique_ptr<forms::Dialogs> m_previous;
};

const char* KindName(Question::Kind kind);

} // namespace testsupport
