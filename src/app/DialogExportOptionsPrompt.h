#pragma once
#include "modelinfo/ExportOptionsPrompt.h"

/** Asks through the "Export Options" dialog, parented to the main frame. */
class DialogExportOptionsPrompt : public ExportOptionsPrompt
{
public:
    void ask(bool& lockContentCreator, bool& restrictToCurrent) override;
};
