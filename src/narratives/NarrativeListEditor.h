#pragma once
#include "narratives/NarrativeBarBase.h"
#include "narratives/NarrativeList.h"

#include <osg/ref_ptr>

#include <string>
#include <utility>
#include <vector>

class NarrativeManager;

/** The list bar: the program's one narrative list shown as cards (wrapped title, author, a red
    "LOCK"), with "+", "-", "Open", "Info", ">" and "||", and the file commands on the list. */
class NarrativeListEditor : public NarrativeBarBase
{
public:
    explicit NarrativeListEditor(NarrativeManager* manager);
    ~NarrativeListEditor() override;

    /** Builds the bar and attaches it to "uicanvas" (when the head-up display exists). */
    void buildBar();

    NarrativeList& getList() { return *_list; }
    const NarrativeList& getList() const { return *_list; }

    /** Empties the list and the cards. */
    void clearList();
    /** Appends the entry (it becomes current) and rebuilds the cards. */
    void addReference(NarrativeReference* entry);
    /** Makes the cards anew from the list, the current one highlighted. */
    void rebuildCards();
    void addCard(const Narrative& narrative);
    void unhighlightCurrent();
    /** Makes entry i current and highlights its card. */
    void selectIndex(int i);
    /** When the widget is a card: it becomes current, highlighted, its narrative selects its first node. */
    bool selectCard(osgNewWidget::Widget* widget);
    void openAt(int i);
    void createNarrative();
    void deleteNarrative(int i);
    void editNarrativeInfo(int i);

    /** "&Export Narrative...": writes the current entry's narrative to a chosen ".nar" file. */
    void exportNarrative();
    /** "&Import Narrative...": reads a chosen ".nar" file into a new entry. */
    void importNarrative();
    /** The save-file dialog's path with "nar" made its extension when it has none; "" on Cancel. */
    std::string chooseExportPath();

    void handleEvent(osgNewWidget::Widget* widget, const osgNewWidget::WidgetEvent& event) override;

    const std::vector<osg::ref_ptr<PRLabel>>& getCards() const { return _cards; }
    PRLabel* getNewButton() const { return _newButton.get(); }
    PRLabel* getDeleteButton() const { return _deleteButton.get(); }
    PRLabel* getOpenButton() const { return _openButton.get(); }
    PRLabel* getInfoButton() const { return _infoButton.get(); }

    /** A card's text: wrapped words, at most two lines; when cut, its last five characters
        become "...". Sets the lines shown. */
    static std::string cardText(const std::string& text, int maxChars, int& lines);

private:
    void colourCard(int i, bool highlighted);
    void placeOnCard(PRLabel* badge);

    osg::ref_ptr<PRLabel> _newButton;
    osg::ref_ptr<PRLabel> _deleteButton;
    osg::ref_ptr<PRLabel> _openButton;
    osg::ref_ptr<PRLabel> _infoButton;
    osg::ref_ptr<NarrativeList> _list;
    std::vector<osg::ref_ptr<PRLabel>> _cards;
    /** The texts on the cards and the card each stands on. */
    std::vector<std::pair<const osgNewWidget::Widget*, int>> _badges;
};
