// The resource, category and search forms built for real, set and confirmed through their handlers.
#include "common/DialogScript.h"
#include "resources/NewCategoryDialog.h"
#include "resources/NewEResourceDialog.h"
#include "resources/SearchDialog.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/clrpicker.h>
#include <wx/radiobox.h>
#include <wx/radiobut.h>
#include <wx/slider.h>
#include <wx/textctrl.h>

namespace
{
void send(wxWindow* control, wxEventType type, int id)
{
    // An ASSERT in a void helper only leaves the helper. A missing control fails the test, but the
    // caller goes on.
    ASSERT_NE(control, nullptr);
    wxCommandEvent event(type, id);
    event.SetEventObject(control);
    // The command event carries the id and the control, and ProcessEvent handles it synchronously.
    // The dialog's reaction is therefore done when send returns.
    control->GetEventHandler()->ProcessEvent(event);
}

// Pressing OK through its handler runs the dialog's checks without showing the dialog. The outcome
// is read from the return code.
void pressOK(wxDialog& dialog) { send(dialog.FindWindow(wxID_OK), wxEVT_BUTTON, wxID_OK); }

// Two categories are offered to the resource form. Index 0 is selected by default and is the
// fallback for an unknown category.
const std::vector<erCategory> kOffered = {erCategory("Maps", 255, 0, 0), erCategory("Signs", 0, 255, 0)};
} // namespace

TEST(EResourceFormsGuiTest, ResourceFormStartsWithItsDefaults)
{
    NewEResourceDialog dialog(nullptr, "Add a New Resource", kOffered);
    EXPECT_EQ(dialog.GetTitle().utf8_string(), "Add a New Resource");
    EXPECT_TRUE(dialog.GetWindowStyleFlag() & wxSTAY_ON_TOP);
    EXPECT_EQ(dialog.getType(), 0);
    EXPECT_TRUE(dialog.chooseButton->IsEnabled());
    EXPECT_EQ(dialog.zoneBox->GetSelection(), 1);
    EXPECT_EQ(dialog.zoneBox->GetString(1), "Local");
    EXPECT_EQ(dialog.rangeSlider->GetValue(), 10);
    EXPECT_EQ(dialog.repositionBox->GetString(dialog.repositionBox->GetSelection()), "OFF");
    EXPECT_EQ(dialog.launchBox->GetString(dialog.launchBox->GetSelection()), "OFF");
    EXPECT_EQ(dialog.licensingChoice->GetStringSelection(), "Copyrighted Resource");
    EXPECT_EQ(dialog.licensingChoice->GetCount(), 7u);
    EXPECT_EQ(dialog.categoryChoice->GetSelection(), 0);
    EXPECT_EQ(dialog.categoryNames(), (std::vector<std::string>{"Maps", "Signs"}));
    // Designed widths, natural heights: GTK clips entries and choices made lower.
    EXPECT_EQ(dialog.titleField->GetSize().GetWidth(), 250);
    EXPECT_GE(dialog.titleField->GetSize().GetHeight(), dialog.titleField->GetBestSize().GetHeight());
    EXPECT_GE(dialog.categoryChoice->GetSize().GetHeight(), dialog.categoryChoice->GetBestSize().GetHeight());

    NewCategoryDialog category(nullptr, "Create New Category");
    // A new category form starts with colour (255, 255, 0) and a default-built category.
    EXPECT_EQ(category.colourPicker->GetColour(), wxColour(255, 255, 0));
    EXPECT_EQ(category.category, erCategory());
}

TEST(EResourceFormsGuiTest, KindButtonsSetTheFieldsAndOKChecksInOrder)
{
    // The script supplies queued answers to the messages and forms the dialog opens, and it
    // records their texts for the checks below.
    DialogScript script;
    NewEResourceDialog dialog(nullptr, "Add a New Resource", {});
    // Radio id 3 gives type 1 and disables the file chooser. Id 5 gives type 2 and disables the
    // path too. Id 4 enables both again.
    send(dialog.urlButton, wxEVT_RADIOBUTTON, 3);
    EXPECT_EQ(dialog.getType(), 1);
    EXPECT_FALSE(dialog.chooseButton->IsEnabled());
    EXPECT_TRUE(dialog.pathField->IsEnabled());
    send(dialog.annotationButton, wxEVT_RADIOBUTTON, 5);
    EXPECT_EQ(dialog.getType(), 2);
    EXPECT_FALSE(dialog.pathField->IsEnabled());
    send(dialog.fileButton, wxEVT_RADIOBUTTON, 4);
    EXPECT_TRUE(dialog.pathField->IsEnabled());
    EXPECT_TRUE(dialog.chooseButton->IsEnabled());
    dialog.zoneBox->SetSelection(0);
    // Choosing zone index 0 disables the range slider; "Local" is index 1.
    send(dialog.zoneBox, wxEVT_RADIOBOX, 6);
    EXPECT_FALSE(dialog.rangeSlider->IsEnabled());

    for (int i = 0; i < 4; ++i) script.answer(true);
    // Each refused OK shows one message and must keep the preset cancel code. Four answers are
    // queued for the four refusals, in the order the checks run: title, path for a file, path for
    // a link, category.
    dialog.SetReturnCode(wxID_CANCEL);
    pressOK(dialog); // nothing entered
    dialog.titleField->ChangeValue("Exit");
    pressOK(dialog); // a file without a path
    send(dialog.urlButton, wxEVT_RADIOBUTTON, 3);
    pressOK(dialog); // a link without a path
    send(dialog.annotationButton, wxEVT_RADIOBUTTON, 5);
    pressOK(dialog); // a note needs no path, but there is no category
    EXPECT_EQ(script.texts("message"),
              (std::vector<std::string>{"Need a Title!", "Select a File!", "Select a File!", "Select a Category!"}));
    EXPECT_EQ(dialog.GetReturnCode(), wxID_CANCEL);
    // pending() of 0 shows every queued answer was used.
    EXPECT_EQ(script.pending(), 0u);

    // "Add New" extends the form's own copy and selects the new category; then OK takes it.
    script.answerForm([](wxDialog& form) {
        NewCategoryDialog& category = static_cast<NewCategoryDialog&>(form);
        category.nameField->ChangeValue("Signs");
        category.colourPicker->SetColour(wxColour(1, 2, 3));
        pressOK(category);
        return category.GetReturnCode() == wxID_OK;
    });
    // Button id 2 opens the category form, which the lambda answers. "Signs" with colour (1, 2, 3)
    // is added to the form's own list, empty until now, and selected.
    send(dialog.FindWindow(2), wxEVT_BUTTON, 2);
    EXPECT_EQ(script.texts("form"), std::vector<std::string>{"Create New Category"});
    ASSERT_EQ(dialog.offeredCategories.size(), 1u);
    EXPECT_EQ(dialog.categoryChoice->GetSelection(), 0);
    pressOK(dialog);
    EXPECT_EQ(dialog.GetReturnCode(), wxID_OK);
    EXPECT_EQ(dialog.values().category, erCategory("Signs", 1, 2, 3));
    // Type 2 remains from the note kind chosen before the category was added.
    EXPECT_EQ(dialog.values().erType, 2);
}

TEST(EResourceFormsGuiTest, EditFillingHoldsTheRadiusInRangeAndFallsBackToTheFirstCategory)
{
    const struct
    {
        float radius;
        int shown;
    } cases[] = {{0.5f, 1}, {250.0f, 100}, {42.9f, 42}};
    for (const auto& c : cases)
    {
        NewEResourceDialog dialog(nullptr, "Edit the Resource", kOffered);
        EResourceFormValues values;
        values.name = "caf\xc3\xa9";
        values.path = "https://example.org/";
        values.erType = 1;
        values.global = 0;
        values.reposition = 0;
        values.copyRight = 6;
        values.localRange = c.radius;
        values.category = erCategory("Unknown", 9, 9, 9);
        // fill with an unknown category selects the first offered one, which the read-back then
        // returns.
        dialog.fill(values);
        EXPECT_EQ(dialog.rangeSlider->GetValue(), c.shown);
        EXPECT_EQ(dialog.categoryChoice->GetSelection(), 0);
        EXPECT_EQ(dialog.getType(), 1);
        EXPECT_FALSE(dialog.chooseButton->IsEnabled());
        EXPECT_EQ(dialog.getTitle(), "caf\xc3\xa9");
        // The script has no queued answers, since the filled form passes every check.
        DialogScript script;
        pressOK(dialog);
        ASSERT_EQ(dialog.GetReturnCode(), wxID_OK);
        const EResourceFormValues read = dialog.values();
        EXPECT_EQ(read.localRange, static_cast<float>(c.shown));
        EXPECT_EQ(read.category, kOffered[0]);
        EXPECT_EQ(read.global, 0);
        EXPECT_EQ(read.reposition, 0);
        EXPECT_EQ(read.copyRight, 6);
    }
}

TEST(EResourceFormsGuiTest, TextLimitsCountCharactersNotBytes)
{
    NewEResourceDialog dialog(nullptr, "Add a New Resource", kOffered);
    const wxString accent = wxString::FromUTF8("\xc3\xa9");
    struct Limit
    {
        wxTextCtrl* control;
        std::size_t limit;
    };
    for (const Limit& l : {Limit{dialog.descriptionField, 400}, Limit{dialog.authorsField, 180}})
    {
        wxString text;
        // limit - 2 accented characters are appended, each two UTF-8 bytes but one character. For
        // the 400 limit that is 398, and "bcdef" then keeps only "bc" to reach 400 characters.
        for (std::size_t i = 0; i + 2 < l.limit; ++i) text += accent;
        l.control->AppendText(text);
        // Pending events are processed so the controls' change handling applies the limit before
        // the next append and before the checks.
        wxTheApp->ProcessPendingEvents();
        l.control->AppendText("bcdef"); // a paste past the limit
        wxTheApp->ProcessPendingEvents();
        EXPECT_EQ(l.control->GetValue().length(), l.limit);
        EXPECT_EQ(l.control->GetValue().Right(2), "bc");
    }
    wxString title;
    for (int i = 0; i < 30; ++i) title += accent;
    dialog.titleField->AppendText(title);
    // The title holds 30 characters, so the extra "x" is refused.
    dialog.titleField->AppendText("x");
    EXPECT_EQ(dialog.titleField->GetValue().length(), 30u);
    EXPECT_EQ(dialog.getTitle().size(), 60u); // UTF-8, not the empty string of the default conversion
}

TEST(EResourceFormsGuiTest, CategoryAndSearchFormsRefuseEmptyText)
{
    DialogScript script;
    // Two answers are queued for the two refusals below: the empty category name and the empty
    // search text.
    script.answer(true);
    script.answer(true);
    NewCategoryDialog category(nullptr, "Edit Catergory");
    // fill sets both the name and the colour. Clearing the name then makes OK refuse and keep the
    // preset cancel code.
    category.fill(erCategory("Maps", 10, 20, 30));
    EXPECT_EQ(category.colourPicker->GetColour(), wxColour(10, 20, 30));
    category.nameField->ChangeValue("");
    category.SetReturnCode(wxID_CANCEL);
    pressOK(category);
    EXPECT_EQ(category.GetReturnCode(), wxID_CANCEL);
    category.nameField->ChangeValue("Plans");
    pressOK(category);
    EXPECT_EQ(category.GetReturnCode(), wxID_OK);
    // The accepted category keeps the filled colour and takes the new name.
    EXPECT_EQ(category.category, erCategory("Plans", 10, 20, 30));

    SearchDialog search(nullptr);
    EXPECT_EQ(search.GetTitle().utf8_string(), "Input Search String");
    search.SetReturnCode(wxID_CANCEL);
    // An empty search string is refused the same way, and once text is entered OK succeeds.
    pressOK(search);
    EXPECT_EQ(search.GetReturnCode(), wxID_CANCEL);
    search.text->ChangeValue("bridge");
    pressOK(search);
    EXPECT_EQ(search.GetReturnCode(), wxID_OK);
    EXPECT_EQ(script.texts("message"), (std::vector<std::string>{"Need a Name!", "Please input search string!"}));
}
