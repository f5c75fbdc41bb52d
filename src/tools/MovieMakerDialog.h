#pragma once
#include <wx/dialog.h>

class wxButton;
class wxChoice;
class SaveMovieManager;

/** The modeless window "Movie Maker": resolution, bit rate, "START" and "STOP". Closing it hides
    it; recording goes on until "STOP". */
class MovieMakerDialog : public wxDialog
{
public:
    static constexpr int ID_START = 1;
    static constexpr int ID_STOP = 2;

    explicit MovieMakerDialog(SaveMovieManager* manager);
    ~MovieMakerDialog() override;

    /** The chosen output size in pixels and bit rate in kb/s. */
    int getWidth() const;
    int getHeight() const;
    int getBitRate() const;

    void onStart(wxCommandEvent& event);
    void onStop(wxCommandEvent& event);
    void onResolution(wxCommandEvent& event);
    void onBitRate(wxCommandEvent& event);
    /** "START" back, "STOP" off (after "STOP" or a frame that could not be written). */
    void showStopped();

    /** The manager is going away: the window no longer reports to it. */
    void detachManager() { manager = nullptr; }

    wxButton* getStartButton() const { return startButton; }
    wxButton* getStopButton() const { return stopButton; }
    wxChoice* getResolutionChoice() const { return resolutionChoice; }
    wxChoice* getBitRateChoice() const { return bitRateChoice; }

private:
    SaveMovieManager* manager;
    wxButton* startButton = nullptr;
    wxButton* stopButton = nullptr;
    wxChoice* resolutionChoice = nullptr;
    wxChoice* bitRateChoice = nullptr;

    wxDECLARE_EVENT_TABLE();
};
