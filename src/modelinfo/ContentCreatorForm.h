#pragma once
#include "modelinfo/ModelInformation.h"

#include <osg/Matrixd>
#include <wx/datetime.h>

#include <string>

/** What the content creator window shows, as plain values: the record's side of filling the
    window and of reading it back, kept apart from the controls so both directions can be
    checked without a display. Texts are UTF-8. */
struct ContentCreatorForm
{
    /** The choice's entries, in the order their indices are stored. */
    static constexpr int kResolutionCount = 7;
    static const char* const kResolutions[kResolutionCount];

    std::string modelName;
    std::string releaseDateVersion;
    /** Invalid: the date control keeps the date it shows. */
    wxDateTime projectDate;
    std::string primaryAuthors;
    std::string contributors;
    std::string placeOfPublication;
    std::string accessInformation;
    std::string widthText;
    std::string heightText;
    /** -1: the choice keeps its entry. */
    int resolution = -1;
    bool custom = false;
    bool branding = false;
    bool collision = false;
    bool loop = false;
    bool upperBar = false;
    bool lowerBar = false;
    osg::Matrixd startView;

    /** The window's values for a record. Stored texts that are not UTF-8 are read as
        Windows-1252; an empty project date gives `today`, one that is no date an invalid date; a
        stored resolution index outside the choice gives -1. */
    static ContentCreatorForm fromRecord(const ModelInformation& info, const wxDateTime& today);
    /** Writes the window's values into a record. The project date is stored as ISO 8601 (an
        invalid date leaves the stored one); the width and height are their leading integers (readLeadingInt); a
        resolution of -1 leaves the stored index. */
    void toRecord(ModelInformation& info) const;
};
