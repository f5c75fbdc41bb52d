// The movie maker's window as GTK lays it out: every entry of its choices can be read whole.

#include "tools/MovieMakerDialog.h"

#include <gtest/gtest.h>
#include <wx/choice.h>

#include <algorithm>

TEST(MovieMakerDialogGui, ChoicesAreWideEnoughForTheirLongestEntry)
{
    MovieMakerDialog* dialog = new MovieMakerDialog(nullptr);
    for (wxChoice* choice : {dialog->getResolutionChoice(), dialog->getBitRateChoice()})
    {
        int longest = 0;
        for (unsigned int i = 0; i < choice->GetCount(); ++i)
            longest = std::max(longest, choice->GetTextExtent(choice->GetString(i)).GetWidth());
        SCOPED_TRACE(choice->GetString(0).utf8_string());
        // The best width is the longest entry with the control's arrow and padding.
        EXPECT_GE(choice->GetSize().GetWidth(), choice->GetBestSize().GetWidth());
        EXPECT_GT(choice->GetSize().GetWidth(), longest);
    }
    // Not narrower than the widths the window was drawn with.
    EXPECT_GE(dialog->getResolutionChoice()->GetSize().GetWidth(), 120);
    EXPECT_GE(dialog->getBitRateChoice()->GetSize().GetWidth(), 80);
    dialog->Destroy();
}
