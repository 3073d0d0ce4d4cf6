// The plug-in's own way to the host's Save dialog and message box, installed
// by the host through InstallExportServices.
#pragma once

#include "exporter/modeller_plugin.h"

// Longest file name the export accepts, without the terminator.
constexpr int kMaxExportPath = 255;

// Shows a message through the host's box (standard error without one).
int ExportMessage(const char* text, const char* caption, unsigned flags);

// Asks the host's Save dialog for the frame file's name. Answers false when
// the user cancelled or the dialog failed, or when the answer breaks the
// request: a name too long, an empty one, or one in a folder that does not
// exist. A name without an extension gets ".frm".
bool AskFramePath(char (&path)[kMaxExportPath + 1]);
