/*
 * Runs the list bar: it mirrors a NarrativeList as a row of cards on a strip and turns clicks on
 * its buttons and cards into creating, deleting, opening, playing and describing narratives. Every
 * change to the list's entries made here is followed by rebuildCards, which clears the strip and
 * makes one card per entry in list order, so card i stands for entry i. _badges maps each label or
 * spacer laid on a card back to that card's index, so a click on them selects the card. Export and
 * import pick a path with a file dialog and leave the file work to the manager.
 */
#include "narratives/NarrativeListEditor.h"

#include "narratives/NarrativeExportOptionDialog.h"
#include "narratives/NarrativeManager.h"
#include "narratives/NewNarrativeDialog.h"

#include "common/FileNameHelpers.h"
#include "common/GenericFileDialog.h"
#include "common/MessageDialog.h"
#include "overlays/TextWrapping.h"
#include "settings/GlobalSettings.h"
#include "widgets/WidgetEvent.h"

#include <algorithm>
#include <cmath>

namespace
{
const char* const kNarrativeWildcard = "Narrative files (*.nar)|*.nar|All files (*.*)|*.*";
const osg::Vec4f kCardColour(1.f, 1.f, 1.f, 0.6f);
} // namespace

NarrativeListEditor::NarrativeListEditor(NarrativeManager* manager)
    : NarrativeBarBase(manager), _list(new NarrativeList)
{
}

NarrativeListEditor::~NarrativeListEditor() = default;

void NarrativeListEditor::buildBar()
{
    createBar();
    const float h = barHeight();
    // The button rows sit at two thirds and one third of the bar height, less 16: for a bar 120
    // high, yHigh = floor(79.2 - 16) = 63 and yLow = floor(39.6 - 16) = 23.
    const float yHigh = std::floor(h * 0.66f - 16.f);
    const float yLow = std::floor(h * 0.33f - 16.f);
    _newButton = makeButton("+", osg::Vec2f(50.f, yHigh));
    _deleteButton = makeButton("-", osg::Vec2f(85.f, yHigh));
    _openButton = makeButton("Open", osg::Vec2f(120.f, yHigh), osg::Vec2f(50.f, 26.f));
    _infoButton = makeButton("Info", osg::Vec2f(120.f, yLow), osg::Vec2f(50.f, 26.f));
    for (PRLabel* button : {_newButton.get(), _deleteButton.get(), _openButton.get(), _infoButton.get()})
        _panel->addWidget(button);
    attachBar();
}

void NarrativeListEditor::clearList()
{
    _list->clear();
    rebuildCards();
}

void NarrativeListEditor::addReference(NarrativeReference* entry)
{
    _list->append(entry);
    rebuildCards();
}

std::string NarrativeListEditor::cardText(const std::string& text, int maxChars, int& lines)
{
    std::string out;
    bool truncated = false;
    wrapWords(text, out, lines, maxChars, 2, truncated, 1);
    if (truncated)
    {
        // The last five characters (not bytes) give way to "...".
        std::size_t cut = out.size();
        // Each of up to five steps moves cut back one byte and then over every continuation byte
        // (10xxxxxx), so it stops on the first byte of a character; a two-byte character at the
        // end goes in one step.
        for (int n = 0; n < 5 && cut > 0; ++n) do
                --cut;
            while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80);
        out = out.substr(0, cut) + "...";
    }
    // The line count is taken again from the final text, one more than its newlines: "Old
    // town\nwalk..." gives 2 and an empty text gives 0.
    lines = out.empty() ? 0 : 1 + static_cast<int>(std::count(out.begin(), out.end(), '\n'));
    return out;
}

void NarrativeListEditor::addCard(const Narrative& narrative)
{
    // Without a strip nothing is made, not even a _cards entry.
    if (!_strip.valid()) return;
    osg::ref_ptr<PRLabel> card = makeButton("", osg::Vec2f(0.f, 0.f), osg::Vec2f(160.f, 90.f));
    card->setBgColor(kCardColour);
    _strip->addWidget(card.get());
    _cards.push_back(card);

    int lines = 0;
    const std::string title = cardText(narrative.getTitle(), 20, lines);
    osg::ref_ptr<PRLabel> titleLabel = new PRLabel(title, 0);
    titleLabel->setFontSize(15);
    titleLabel->setTextColor(osg::Vec4f(0.f, 0.f, 0.f, 1.f));
    // The title hangs from the card's top edge: two lines make a 46-high box starting at 90 - 46 -
    // 5 = 39, and one line makes a 23-high box starting at 62.
    titleLabel->setPosition(osg::Vec2f(0.f, 90.f - lines * 23.f - 5.f));
    titleLabel->setSize(osg::Vec2f(160.f, lines * 23.f));
    placeOnCard(titleLabel.get());

    if (narrative.getLock())
    {
        osg::ref_ptr<PRLabel> lock = new PRLabel("LOCK", 0);
        lock->setFontSize(8);
        lock->setTextColor(osg::Vec4f(1.f, 0.f, 0.f, 1.f));
        lock->setPosition(osg::Vec2f(140.f, 75.f));
        lock->setSize(osg::Vec2f(15.f, 10.f));
        placeOnCard(lock.get());
    }

    // lines is reused here and now holds the author's line count, which sizes the author box at 15
    // per line from the card's lower left corner.
    const std::string author = cardText(narrative.getAuthor(), 25, lines);
    osg::ref_ptr<PRLabel> authorLabel = new PRLabel(author, 0);
    authorLabel->setFontSize(10);
    authorLabel->setTextColor(osg::Vec4f(0.f, 0.f, 0.f, 1.f));
    authorLabel->setPosition(osg::Vec2f(5.f, 5.f));
    authorLabel->setSize(osg::Vec2f(150.f, lines * 15.f));
    placeOnCard(authorLabel.get());
}

void NarrativeListEditor::placeOnCard(PRLabel* badge)
{
    // A click on a card's text, or on the clear spacer the strip lays over the card with it, is
    // a click on the card.
    const int card = static_cast<int>(_cards.size()) - 1;
    badge->setEventHandler(this);
    _badges.emplace_back(badge, card);
    _strip->addToLastItem(badge);
    const std::vector<osgNewWidget::Widget*> items = _strip->getStrip()->getWidgets();
    // The check against the badge keeps it from being listed twice when the strip's last widget is
    // the badge itself and no spacer was added.
    if (!items.empty() && items.back() != badge)
    {
        items.back()->setEventHandler(this);
        _badges.emplace_back(items.back(), card);
    }
}

void NarrativeListEditor::rebuildCards()
{
    if (_strip.valid()) _strip->clear();
    _cards.clear();
    _badges.clear();
    // An entry whose reference holds no narrative still gets a card, drawn from an empty
    // Narrative, so card and entry indices stay aligned.
    osg::ref_ptr<Narrative> none = new Narrative;
    for (const osg::ref_ptr<NarrativeReference>& entry : _list->getEntries())
        addCard(entry->getNarrative() ? *entry->getNarrative() : *none);
    if (_list->getCurrentIndex() >= 0) colourCard(_list->getCurrentIndex(), true);
}

void NarrativeListEditor::colourCard(int i, bool highlighted)
{
    if (i < 0 || i >= static_cast<int>(_cards.size())) return;
    // An index of -1 or any other index outside the cards is ignored, so unhighlighting is
    // harmless when nothing is current.
    _cards[i]->setBgColor(highlighted ? GlobalSettings::instance->highlightColor : kCardColour);
}

void NarrativeListEditor::unhighlightCurrent() { colourCard(_list->getCurrentIndex(), false); }

void NarrativeListEditor::selectIndex(int i)
{
    // The old card is uncoloured before the index changes, because afterwards its index is gone;
    // if i is out of range, setCurrentIndex ignores it and the old card is coloured again.
    unhighlightCurrent();
    _list->setCurrentIndex(i);
    colourCard(_list->getCurrentIndex(), true);
}

bool NarrativeListEditor::selectCard(osgNewWidget::Widget* widget)
{
    // A badge is first replaced by the card it stands on, and then the card's index is searched; a
    // widget that is neither gives false.
    for (const auto& badge : _badges)
        if (badge.first == widget) widget = _cards[badge.second].get();
    for (std::size_t i = 0; i < _cards.size(); ++i)
    {
        if (_cards[i].get() != widget) continue;
        selectIndex(static_cast<int>(i));
        Narrative* narrative = _list->at(static_cast<int>(i))->getNarrative();
        // Choosing a card moves its narrative's selection to the first node, unless it has none.
        if (narrative && narrative->getNumNodes() > 0) narrative->setSelection(0, false);
        return true;
    }
    return false;
}

void NarrativeListEditor::openAt(int i)
{
    if (i >= 0 && i < _list->size()) _manager->openInEditor(_list->at(i));
}

void NarrativeListEditor::createNarrative()
{
    NewNarrativeDialog dialog("Create a New Narrative", false);
    // Cancel creates nothing.
    if (!dialog.run()) return;
    osg::ref_ptr<Narrative> narrative = new Narrative;
    narrative->setName(dialog.getTitle());
    narrative->setDescription(dialog.getDescription());
    narrative->setAuthor(dialog.getAuthor());
    // The new entry has an empty file name, and addReference makes it current.
    addReference(new NarrativeReference(std::string(), narrative.get()));
}

void NarrativeListEditor::deleteNarrative(int i)
{
    if (i < 0 || i >= _list->size()) return;
    // The entry is held for the question's time: a nested frame may change the list.
    osg::ref_ptr<NarrativeReference> entry = _list->at(i);
    if (!MessageDialog().show("Delete narrative?", MESSAGE_YES_NO)) return;
    // After the question the entry is looked up again by identity, and nothing is removed if it
    // has left the list in the meantime.
    const int index = _list->indexOf(entry.get());
    if (index < 0) return;
    _list->removeAt(index);
    rebuildCards();
    // The manager is told after the cards are rebuilt; it clears nothing if another entry still
    // holds the same narrative.
    _manager->narrativeDeleted(entry->getNarrative());
}

void NarrativeListEditor::editNarrativeInfo(int i)
{
    if (i < 0 || i >= _list->size()) return;
    // The entry is held for the dialog's time: a nested frame may change the list.
    osg::ref_ptr<Narrative> narrative = _list->at(i)->getNarrative();
    if (!narrative.valid()) return;
    const bool locked = narrative->getLock();
    NewNarrativeDialog dialog(locked ? "View Narrative Info" : "Edit Narrative Info", locked);
    dialog.setTitle(narrative->getTitle());
    dialog.setAuthor(narrative->getAuthor());
    dialog.setDescription(narrative->getDescription());
    // Cancel leaves the narrative unchanged, and so does any answer for a locked narrative, whose
    // dialog only shows its info.
    if (!dialog.run() || locked) return;
    narrative->setName(dialog.getTitle());
    narrative->setDescription(dialog.getDescription());
    narrative->setAuthor(dialog.getAuthor());
    rebuildCards();
}

void NarrativeListEditor::handleEvent(osgNewWidget::Widget* widget, const osgNewWidget::WidgetEvent& event)
{
    NarrativeBarBase::handleEvent(widget, event);
    // Only types 1 and 4 act here, as a push and as a double click; the base class has already
    // seen every event.
    const bool push = event.type == 1, doubleClick = event.type == 4;
    if (!push && !doubleClick) return;
    const int current = _list->getCurrentIndex();
    // The toggle is handled by the base class alone.
    if (widget == _toggle.get()) return;
    if (widget == _newButton.get())
        createNarrative();
    else if (widget == _deleteButton.get())
    {
        if (current >= 0) deleteNarrative(current);
    }
    else if (widget == _openButton.get())
    {
        if (current >= 0) openAt(current);
    }
    else if (widget == _infoButton.get())
    {
        if (current >= 0) editNarrativeInfo(current);
    }
    else if (widget == _playButton.get())
    {
        // Play first gives the player the current narrative, shows it in the editor, and then
        // starts playback.
        if (NarrativeReference* entry = _list->getCurrent())
        {
            _manager->setNarrative(entry);
            _manager->showInEditor(entry);
            _manager->play();
        }
    }
    else if (widget == _stopButton.get())
        _manager->stop();
    else if (_enabled && selectCard(widget) && doubleClick)
        openAt(_list->getCurrentIndex());
}

std::string NarrativeListEditor::chooseExportPath()
{
    GenericFileDialog dialog;
    dialog.create(kNarrativeWildcard, FILE_DIALOG_SAVE);
    // Cancel gives an empty path, which the caller treats as giving up.
    if (!dialog.show()) return std::string();
    return ensureExtension(dialog.path, "nar");
}

void NarrativeListEditor::exportNarrative()
{
    NarrativeReference* current = _list->getCurrent();
    if (!current || !current->getNarrative())
    {
        MessageDialog().show("Please select a narrative from the narrative list first.", MESSAGE_OK);
        return;
    }
    // Held for the dialogs' time, which may change the list.
    osg::ref_ptr<Narrative> narrative = current->getNarrative();
    std::string path = chooseExportPath();
    if (path.empty()) return;
    path = ensureExtension(path, "nar");
    // The export reference pairs the chosen path with the listed narrative itself; the list entry
    // is left as it was.
    osg::ref_ptr<NarrativeReference> file = new NarrativeReference(path, narrative.get());
    // The lock question is asked only for an unlocked narrative, and Yes locks the listed
    // narrative before it is written; that is why the cards are rebuilt afterwards, to show
    // "LOCK".
    if (!narrative->getLock() && NarrativeExportOptionDialog::askLock()) narrative->setLock(true);
    _manager->saveNarrativeFile(file.get());
    rebuildCards();
}

void NarrativeListEditor::importNarrative()
{
    GenericFileDialog dialog;
    dialog.create(kNarrativeWildcard, FILE_DIALOG_LOAD);
    if (!dialog.show()) return;
    // The chosen file is read as it is: "tour" given an extension would be another file.
    osg::ref_ptr<NarrativeReference> file = new NarrativeReference(dialog.path, nullptr);
    _manager->loadNarrativeFile(file.get());
    // A failed read adds no entry.
    if (file->getNarrative()) addReference(file.get());
}
