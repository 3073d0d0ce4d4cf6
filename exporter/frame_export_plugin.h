// The exporter the modeller loads: writes the open model as a .frm frame file.
#pragma once

#include "exporter/modeller_plugin.h"

class FrameExportPlugin : public ModellerPlugin {
public:
    FrameExportPlugin();

    int Kind() override;
    const char* Title() override;
    int Run(msModel* model) override;

private:
    char m_title[64];
};
