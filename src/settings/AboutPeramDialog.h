#pragma once
#include <wx/dialog.h>

/** The window "AboutPeram": what the program is for, what it rests on and who built it, with
    OK. Built once by its holder; OK and the close box hide it. */
class AboutPeramDialog : public wxDialog
{
public:
    AboutPeramDialog();

    /** The three paragraphs, as shown (each between line breaks). */
    static const char* const kSystemParagraph;
    static const char* const kFundingParagraph;
    static const char* const kCreditsParagraph;
};
