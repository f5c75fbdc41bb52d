#pragma once
#include <osg/Image>

#include <wx/dialog.h>

#include <string>

class wxCheckBox;
class wxRadioButton;
class ImageMakerScene;

/** Writes `image` to `path` (opaque RGB, the writer chosen by the extension, the old file whole
    on failure) and says which: "Saved Image to " or "Error saving file: " with the path, and then
    why on a second line. A null image is a failure. True when the file was written. */
bool saveStillImage(const osg::Image* image, const std::string& path);

/** The modeless window "Image Maker": four boxes show or hide the bars and overlays at once,
    "Create Image" writes a still of the view, and both buttons and the close box put the
    overlays back as they were when the window opened. */
class ImageMakerDialog : public wxDialog
{
public:
    static constexpr int ID_CANCEL = 0;
    static constexpr int ID_CREATE_IMAGE = 1;
    static constexpr int ID_SHOW_TOP_BAR = 2;
    static constexpr int ID_SHOW_BOTTOM_BAR = 3;
    static constexpr int ID_SHOW_BRANDING = 4;
    static constexpr int ID_SHOW_NARRATIVE_OVERLAY = 5;
    static constexpr int ID_CURRENT_SCREEN_SIZE = 14;

    /** `scene` answers for the view; it outlives the window. */
    explicit ImageMakerDialog(ImageMakerScene* scene);

    /** Remembers the four states (only while the window is hidden: a second menu command must
        not take the boxes' own changes for the states to restore), sets the boxes from what the
        view shows and shows the window; whether it is shown. */
    bool open();
    /** The branding and node overlays as remembered, the bar toggles back, the window hidden;
        the bars keep what their boxes chose. */
    void restoreAndHide();
    /** Asks for the file, writes the still, reports and restores; a cancelled choice changes
        nothing. */
    void createImage();

    void onShowTopBar(wxCommandEvent& event);
    void onShowBottomBar(wxCommandEvent& event);
    void onShowBrandingOverlay(wxCommandEvent& event);
    void onShowNarrativeOverlay(wxCommandEvent& event);
    void onCreateImage(wxCommandEvent& event);
    void onCancel(wxCommandEvent& event);
    void onClose(wxCloseEvent& event);

    /** The scene side is going away: the window no longer reaches it. */
    void detachScene() { scene = nullptr; }

    wxCheckBox* getTopBarBox() const { return topBar; }
    wxCheckBox* getBottomBarBox() const { return bottomBar; }
    wxCheckBox* getBrandingBox() const { return branding; }
    wxCheckBox* getNarrativeOverlayBox() const { return narrativeOverlay; }

private:
    ImageMakerScene* scene;
    wxCheckBox* topBar = nullptr;
    wxCheckBox* bottomBar = nullptr;
    wxCheckBox* branding = nullptr;
    wxCheckBox* narrativeOverlay = nullptr;
    bool barsVisible = false;
    bool resourceBarVisible = false;
    bool brandingVisible = false;
    bool overlayShown = false;

    wxDECLARE_EVENT_TABLE();
};
