// The real message box, answered through its own buttons: the toolkit's answer codes become the
// program's yes and no.
#include "common/DialogScript.h"
#include "common/MessageDialog.h"

#include <gtest/gtest.h>
#include <wx/timer.h>

#include <dlfcn.h>

#include <string>

namespace
{
// The GTK calls that find the native dialog and press one of its buttons, looked up in the GTK
// library the toolkit loaded.
struct Gtk
{
    struct List
    {
        void* data;
        List* next;
        List* prev;
    };
    List* (*listToplevels)() = nullptr;
    void (*listFree)(List*) = nullptr;
    const char* (*title)(void*) = nullptr;
    int (*visible)(void*) = nullptr;
    void* (*widgetForResponse)(void*, int) = nullptr;
    void (*clicked)(void*) = nullptr;
    void (*respond)(void*, int) = nullptr;

    Gtk()
    {
        listToplevels = reinterpret_cast<List* (*)()>(::dlsym(RTLD_DEFAULT, "gtk_window_list_toplevels"));
        listFree = reinterpret_cast<void (*)(List*)>(::dlsym(RTLD_DEFAULT, "g_list_free"));
        title = reinterpret_cast<const char* (*)(void*)>(::dlsym(RTLD_DEFAULT, "gtk_window_get_title"));
        visible = reinterpret_cast<int (*)(void*)>(::dlsym(RTLD_DEFAULT, "gtk_widget_get_visible"));
        widgetForResponse =
            reinterpret_cast<void* (*)(void*, int)>(::dlsym(RTLD_DEFAULT, "gtk_dialog_get_widget_for_response"));
        clicked = reinterpret_cast<void (*)(void*)>(::dlsym(RTLD_DEFAULT, "gtk_button_clicked"));
        respond = reinterpret_cast<void (*)(void*, int)>(::dlsym(RTLD_DEFAULT, "gtk_dialog_response"));
    }
    bool ok() const { return listToplevels && listFree && title && visible && widgetForResponse && clicked && respond; }

    void* shownWindowTitled(const std::string& wanted) const
    {
        void* found = nullptr;
        List* windows = listToplevels();
        for (List* node = windows; node && !found; node = node->next)
        {
            const char* t = title(node->data);
            if (t && wanted == t && visible(node->data)) found = node->data;
        }
        listFree(windows);
        return found;
    }
};

// GTK's response ids of the stock buttons and of the close box.
constexpr int kResponseDeleteEvent = -4;
constexpr int kResponseOk = -5;
constexpr int kResponseYes = -8;
constexpr int kResponseNo = -9;

// Waits inside the dialog's own modal loop for the shown "Peram message" box, notes which of
// GTK's stock buttons it has, and presses the one asked for (or the close box).
class Answerer : public wxTimer
{
public:
    Answerer(const Gtk& gtk, int response) : _gtk(gtk), _response(response) { Start(50); }

    void Notify() override
    {
        void* dialog = _gtk.shownWindowTitled("Peram message");
        if (!dialog)
        {
            // Never leave a test hanging in a modal loop that this timer cannot end.
            if (++_tries > 200) Stop();
            return;
        }
        Stop();
        found = true;
        for (int response : {kResponseOk, kResponseYes, kResponseNo})
            if (_gtk.widgetForResponse(dialog, response)) buttons += std::to_string(response) + " ";
        void* button = _response == kResponseDeleteEvent ? nullptr : _gtk.widgetForResponse(dialog, _response);
        if (button)
            _gtk.clicked(button);
        else
            _gtk.respond(dialog, _response);
    }

    bool found = false;
    std::string buttons;

private:
    const Gtk& _gtk;
    int _response;
    int _tries = 0;
};
}

TEST(MessageDialogGuiTest, TheRealBoxMapsItsButtonsToTheAnswers)
{
    ASSERT_EQ(DialogScript::active(), nullptr) << "the real dialog is shown only without a script";
    Gtk gtk;
    if (!gtk.ok()) GTEST_SKIP() << "the toolkit is not built on GTK here";

    struct Case
    {
        MessageKind kind;
        int press;
        bool answer;
        const char* buttons;
    };
    const Case cases[] = {
        {MESSAGE_YES_NO, kResponseYes, true, "-8 -9 "},
        {MESSAGE_YES_NO, kResponseNo, false, "-8 -9 "},
        {MESSAGE_YES_NO, kResponseDeleteEvent, false, "-8 -9 "},
        {MESSAGE_OK, kResponseOk, true, "-5 "},
    };
    for (const Case& c : cases)
    {
        Answerer answerer(gtk, c.press);
        MessageDialog dialog;
        const bool answer = dialog.show("Continue?", c.kind);
        answerer.Stop();
        ASSERT_TRUE(answerer.found) << "no shown \"Peram message\" box for kind " << c.kind;
        EXPECT_EQ(answer, c.answer) << "kind " << c.kind << ", response " << c.press;
        EXPECT_EQ(answerer.buttons, c.buttons) << "kind " << c.kind;
    }
}
