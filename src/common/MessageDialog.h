#pragma once
#include <string>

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

    /** Shows the text modally; true when the answer was OK or Yes. */
    bool show(const std::string& text, MessageKind kind);
};
