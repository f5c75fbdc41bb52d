#pragma once
#include <deque>
#include <functional>
#include <string>
#include <vector>

class wxDialog;

/** The one seam of the modal dialogs. While a script is installed, every modal message box,
    file dialog and form takes the next scripted answer instead of showing itself, and records
    what it was asked; progress windows are recorded and not shown. Without a script the real
    dialogs are shown. */
class DialogScript
{
public:
    /** One scripted answer. `accept` is OK / Yes (true) or Cancel / No / close box (false);
        `path` is the file a file dialog returns; `fill`, when set, gets a form before it is
        read, as if the user had set its controls, and may override the answer. */
    struct Answer
    {
        bool accept = true;
        std::string path;
        std::function<bool(wxDialog&)> fill;
    };

    /** What one dialog was asked: its kind ("message", "file", "progress", "form"), its text
        (message, wildcard, progress message or form title) and a kind-specific number (message
        kind, file dialog type). */
    struct Question
    {
        std::string kind;
        std::string text;
        int type = 0;
    };

    /** The installed script, or null when the real dialogs are shown. */
    static DialogScript* active();

    DialogScript();
    ~DialogScript();
    DialogScript(const DialogScript&) = delete;
    DialogScript& operator=(const DialogScript&) = delete;

    /** Queues answers. */
    void answer(bool accept);
    void answerFile(const std::string& path);
    void answerForm(std::function<bool(wxDialog&)> fill);

    /** Takes the next answer for a question; an unexpected question gets a refusal and is
        counted in `unexpected`. */
    Answer take(const Question& question);
    /** Runs a form titled `title` by the script when one is installed: the answer's fill, or for
        an accepting answer without one `pressOK` (the form's own OK handler, which may refuse and
        keep the form open), and then whether the form ended with OK. False when no script is
        installed: the caller shows the form. */
    static bool runScriptedForm(wxDialog& form, const std::string& title, const std::function<void()>& pressOK,
                                bool& accepted);
    /** Records a question that needs no answer (progress windows). */
    void record(const Question& question);

    const std::vector<Question>& questions() const { return _questions; }
    /** Texts of the questions of one kind, in order. */
    std::vector<std::string> texts(const std::string& kind) const;
    int unexpected() const { return _unexpected; }
    std::size_t pending() const { return _answers.size(); }
    void clear();

private:
    DialogScript* _previous;
    std::deque<Answer> _answers;
    std::vector<Question> _questions;
    int _unexpected = 0;
};
