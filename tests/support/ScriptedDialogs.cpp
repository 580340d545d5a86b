/*
 * Implements the scripted dialog service used by tests. Each dialog method records a Question with
 * what the program showed, then answers from the queue for its kind; with that queue empty it
 * gives the unscripted default and marks the question. Message boxes also check the queued answer
 * against the box's buttons, and may first run a one-shot callback. Problems() walks the recorded
 * questions and the leftover queues to report mismatches, and AsScripted() is true only when it
 * finds none. ScriptedDialogsGuard installs a fresh instance into the forms::Dialogs slot and puts
 * the previous service back on destruction.
 */
#include "ScriptedDialogs.h"

#include <QStringList>

#include <utility>

namespace testsupport {
namespace {

// Yes/No/Cancel accepts every answer except Ok, so a queued Yes, No or Cancel all fit there.
bool fits(forms::Answer answer, forms::Buttons buttons)
{
    switch (buttons) {
    case forms::Buttons::Ok:
        return answer == forms::Answer::Ok;
    case forms::Buttons::OkCancel:
        return answer == forms::Answer::Ok || answer == forms::Answer::Cancel;
    case forms::Buttons::YesNo:
        return answer == forms::Answer::Yes || answer == forms::Answer::No;
    case forms::Buttons::YesNoCancel:
        return answer != forms::Answer::Ok;
    }
    // Reached only for a Buttons value outside the listed cases.
    return false;
}

// Ok when it is the only button, No for Yes/No, and Cancel wherever Cancel is offered.
forms::Answer unscriptedAnswer(forms::Buttons buttons)
{
    switch (buttons) {
    case forms::Buttons::Ok:
        return forms::Answer::Ok;
    case forms::Buttons::YesNo:
        return forms::Answer::No;
    case forms::Buttons::OkCancel:
    case forms::Buttons::YesNoCancel:
        break;
    }
    // Cancel is also the answer for a Buttons value outside the switch.
    return forms::Answer::Cancel;
}

} // namespace

// The name used in the lines of Problems(); "?" for a value outside the enum.
const char* KindName(Question::Kind kind)
{
    switch (kind) {
    case Question::Kind::MsgBox:
        return "message box";
    case Question::Kind::InputBox:
        return "input box";
    case Question::Kind::OpenFile:
        return "open dialog";
    case Question::Kind::SaveFile:
        return "save dialog";
    case Question::Kind::Printer:
        return "printer dialog";
    case Question::Kind::Color:
        return "colour dialog";
    }
    return "?";
}

forms::Answer ScriptedDialogs::MsgBox(const QString& text, forms::Buttons buttons, forms::Icon icon,
                                      const QString& title)
{
    Question q;
    q.kind = Question::Kind::MsgBox;
    q.title = title;
    q.text = text;
    q.icon = icon;
    q.buttons = buttons;
    // std::exchange empties m_meanwhile before the callback runs, so it runs once even when it
    // opens another message box itself.
    if (m_meanwhile) {
        std::exchange(m_meanwhile, {})();
    }
    // The default stays when the queue is empty or its head does not fit. Example: a queued Yes on
    // an OK/Cancel box does not fit, so Cancel is returned, Yes stays queued and the question is
    // flagged.
    forms::Answer answer = unscriptedAnswer(buttons);
    if (m_answers.isEmpty()) {
        q.unscripted = true;
    } else if (fits(m_answers.head(), buttons)) {
        answer = m_answers.dequeue();
    } else {
        // Left in the queue: it was most likely meant for a later question.
        q.answerDidNotFit = true;
    }
    // Appended after the callback ran, so any box the callback opened comes before this one in
    // Questions().
    m_questions.append(q);
    return answer;
}

std::optional<QString> ScriptedDialogs::InputBox(const QString& prompt, const QString& title,
                                                 const QString& defaultText)
{
    Question q;
    q.kind = Question::Kind::InputBox;
    q.title = title;
    q.text = prompt;
    q.defaultText = defaultText;
    q.unscripted = m_inputs.isEmpty();
    m_questions.append(q);
    // A queued nullopt also cancels, but unlike an empty queue it counts as scripted.
    return q.unscripted ? std::nullopt : m_inputs.dequeue();
}

QString ScriptedDialogs::GetOpenFileName(const QString& title, const QString& directory,
                                         const QString& filter)
{
    Question q;
    q.kind = Question::Kind::OpenFile;
    q.title = title;
    q.directory = directory;
    q.filter = filter;
    q.unscripted = m_files.isEmpty();
    m_questions.append(q);
    // Open and save dialogs share m_files, so paths must be queued in the order the program asks;
    // an empty QString is the cancel either way.
    return q.unscripted ? QString() : m_files.dequeue();
}

QString ScriptedDialogs::GetSaveFileName(const QString& title, const QString& proposal, const QString& filter)
{
    Question q;
    q.kind = Question::Kind::SaveFile;
    q.title = title;
    // The proposed name is kept in the directory field.
    q.directory = proposal;
    q.filter = filter;
    q.unscripted = m_files.isEmpty();
    m_questions.append(q);
    return q.unscripted ? QString() : m_files.dequeue();
}

std::optional<forms::PrinterChoice> ScriptedDialogs::ChoosePrinter(const forms::PrinterChoice& preset,
                                                                   const QList<forms::PrinterChoice>& offered)
{
    Question q;
    q.kind = Question::Kind::Printer;
    q.preset = preset;
    q.offered = offered;
    q.unscripted = m_printers.isEmpty();
    m_questions.append(q);
    return q.unscripted ? std::nullopt : m_printers.dequeue();
}

std::optional<quint32> ScriptedDialogs::ChooseColor(quint32 /*initial*/)
{
    Question q;
    q.kind = Question::Kind::Color;
    q.unscripted = m_colors.isEmpty();
    m_questions.append(q);
    // The initial colour is not recorded and title and text stay empty, so Problems() names a
    // colour dialog with empty quotes.
    return q.unscripted ? std::nullopt : m_colors.dequeue();
}

bool ScriptedDialogs::AsScripted() const
{
    // Derived from Problems(), so the two can never disagree.
    return Problems().isEmpty();
}

QString ScriptedDialogs::Problems() const
{
    QStringList problems;
    for (const Question& q : m_questions) {
        // Text cut to 80 characters to keep each reported line short.
        const QString what = QStringLiteral("%1 \"%2\": \"%3\"")
                                 .arg(QLatin1String(KindName(q.kind)), q.title, q.text.left(80));
        // A message box sets at most one of the two flags, so each question gives at most one
        // line.
        if (q.unscripted)
            problems << QStringLiteral("unexpected %1").arg(what);
        if (q.answerDidNotFit)
            problems << QStringLiteral("queued answer does not fit the buttons of %1").arg(what);
    }
    // One count over all five queues. An answer left queued because it did not fit shows up twice:
    // as the flagged question and in this count.
    const qsizetype left =
        m_answers.size() + m_inputs.size() + m_files.size() + m_printers.size() + m_colors.size();
    if (left > 0)
        problems << QStringLiteral("%1 queued answer(s) never asked for").arg(left);
    // Empty string when nothing went wrong.
    return problems.join(QLatin1Char('\n'));
}

ScriptedDialogsGuard::ScriptedDialogsGuard()
{
    auto dialogs = std::make_unique<ScriptedDialogs>();
    // The raw pointer is taken before ownership moves into the service slot; it stays usable until
    // the destructor installs the previous service again.
    m_dialogs = dialogs.get();
    m_previous = forms::Dialogs::install(std::move(dialogs));
}

ScriptedDialogsGuard::~ScriptedDialogsGuard()
{
    forms::Dialogs::install(std::move(m_previous));
}

} // namespace testsupport
