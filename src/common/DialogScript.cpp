/*
 * Installed scripts form a stack: each constructor makes itself the active script and remembers
 * the previous one, which its destructor restores. Scripts must therefore be destroyed in reverse
 * order of creation. take hands out queued answers first in, first out and records every question,
 * even when no answer is left.
 */
#include "common/DialogScript.h"

#include <wx/defs.h>
#include <wx/dialog.h>

namespace
{
DialogScript* s_active = nullptr;
}

DialogScript* DialogScript::active() { return s_active; }

DialogScript::DialogScript() : _previous(s_active) { s_active = this; }

DialogScript::~DialogScript() { s_active = _previous; }

void DialogScript::answer(bool accept)
{
    Answer a;
    a.accept = accept;
    _answers.push_back(a);
}

void DialogScript::answerFile(const std::string& path)
{
    Answer a;
    a.accept = true;
    a.path = path;
    _answers.push_back(a);
}

// accept keeps its default of true, but runScriptedForm gives a fill precedence over accept.
void DialogScript::answerForm(std::function<bool(wxDialog&)> fill)
{
    Answer a;
    a.fill = std::move(fill);
    _answers.push_back(a);
}

DialogScript::Answer DialogScript::take(const Question& question)
{
    _questions.push_back(question);
    if (_answers.empty())
    {
        // The refusal is a Cancel with no path and no fill.
        ++_unexpected;
        Answer refusal;
        refusal.accept = false;
        return refusal;
    }
    Answer a = _answers.front();
    _answers.pop_front();
    return a;
}

void DialogScript::record(const Question& question) { _questions.push_back(question); }

std::vector<std::string> DialogScript::texts(const std::string& kind) const
{
    std::vector<std::string> out;
    for (const Question& q : _questions)
        if (q.kind == kind) out.push_back(q.text);
    return out;
}

void DialogScript::clear()
{
    _answers.clear();
    _questions.clear();
    _unexpected = 0;
}

bool DialogScript::runScriptedForm(wxDialog& form, const std::string& title, const std::function<void()>& pressOK,
                                   bool& accepted)
{
    DialogScript* script = active();
    if (!script) return false;
    Question question;
    question.kind = "form";
    question.text = title;
    const Answer answer = script->take(question);
    // A fill's result alone decides the outcome; accept and pressOK are not consulted.
    if (answer.fill)
        accepted = answer.fill(form);
    else if (!answer.accept)
        accepted = false;
    else
    {
        // Preset to Cancel, so a pressOK that refuses and leaves the return code alone reports
        // false.
        form.SetReturnCode(wxID_CANCEL);
        pressOK();
        accepted = form.GetReturnCode() == wxID_OK;
    }
    // True means the script handled the form, whatever `accepted` says.
    return true;
}
