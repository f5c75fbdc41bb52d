#pragma once
#include <string>

class wxWindow;

enum MessageKind
{
    MESSAGE_OK = 0,
    MESSAGE_YES_NO = 1
};

/** A modal message box captioned "Peram message" with OK, or Yes and No. */
class MessageDialog
{
public:
    virtual ~MessageDialog() = default;

    /** Shows the text modally over `parent` (the application's top window when null); true when
        the answer was OK or Yes. */
    bool show(const std::string& text, MessageKind kind, wxWindow* parent = nullptr);

    /** Shows `headline` with `reason` on its second line (OK) and writes the same two lines to
        standard error, where they stay once the box is gone. */
    static void showFailure(const std::string& headline, const std::string& reason);
};
